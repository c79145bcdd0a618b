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
  // A regular file's device and inode as the host sees them: standard input
  // is the host's descriptor, which the module's file system does not know.
  mnk_view_host_identity: function(path, fd, identity) {
    try {
      var fs = require('fs');
      var st = path ? fs.statSync(UTF8ToString(path)) : fs.fstatSync(fd);
      if (!st.isFile()) return 0;
      HEAPF64[identity >> 3] = st.dev;
      HEAPF64[(identity >> 3) + 1] = st.ino;
      return 1;
    } catch (e) {
      return 0;
    }
  },
  $mnkEnvironment__deps: ['$ENV'],
  $mnkEnvironment__postset: 'if (typeof process === "object") Object.assign(ENV, process.env);',
  $mnkEnvironment: {},
  mnk_host_is_terminal__deps: ['$mnkEnvironment']
});
