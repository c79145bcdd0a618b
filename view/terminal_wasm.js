// SPDX-License-Identifier: MIT
// The host side of terminal_wasm.cpp and standard_streams_wasm.cpp under
// Node, and the environment: Node's own variables (NO_COLOR among them) in
// place of the few a module is given.
mergeInto(LibraryManager.library, {
  mnk_host_is_terminal: function(fd) {
    return typeof process === 'object' && require('tty').isatty(fd) ? 1 : 0;
  },
  mnk_host_columns: function(fd) {
    var stream = fd === 1 ? process.stdout : fd === 2 ? process.stderr : null;
    return stream && stream.columns ? stream.columns : 0;
  },
  // Node ignores a reader that has gone (a write gives EPIPE); a file-size
  // limit reached must give EFBIG too, not the signal that ends the process.
  mnk_view_host_set_aside_signals: function() {
    if (typeof process === 'object') process.on('SIGXFSZ', function() {});
  },
  $mnkEnvironment__deps: ['$ENV'],
  $mnkEnvironment__postset: 'if (typeof process === "object") Object.assign(ENV, process.env);',
  $mnkEnvironment: {},
  mnk_host_is_terminal__deps: ['$mnkEnvironment']
});
