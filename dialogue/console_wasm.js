// SPDX-License-Identifier: MIT
// The host side of the console's platform under WebAssembly
// (console_wasm.cpp): the bytes of standard input, output and error, and the
// place of a failing call. Under Node they are the process's descriptors 0,
// 1 and 2; a page hands in its own streams as Module.mnkConsole:
//   read(fd, capacity)  a Uint8Array of at most `capacity` bytes (empty: end of input)
//   write(fd, bytes)    takes all the bytes of a Uint8Array
//   kind(fd)            'terminal', 'other' or 'closed'
// Every error the host gives is turned here, and only here, into the code
// the failure report prints: Linux's error number, or the report's own code
// for the few it names.
mergeInto(LibraryManager.library, {
  // Made at the first use, when the page's streams, if any, are in place.
  $mnkHost__deps: ['$mnkMakeHost'],
  $mnkHost: function() {
    if (!mnkHost.made) mnkHost.made = mnkMakeHost();
    return mnkHost.made;
  },
  $mnkMakeHost: function() {
    if (Module['mnkConsole']) {
      var page = Module['mnkConsole'];
      var kinds = {terminal: 1, other: 2, closed: 0};
      return {
        read: function(fd, at, capacity) {
          var bytes = page.read(fd, capacity);
          HEAPU8.set(bytes.subarray(0, capacity), at);
          return Math.min(bytes.length, capacity);
        },
        write: function(fd, at, length) {
          page.write(fd, HEAPU8.slice(at, at + length));
          return length;
        },
        kind: function(fd) { return kinds[page.kind(fd)]; }
      };
    }

    var fs = require('fs');
    // Error names as Node gives them, to the codes the report prints: the
    // report's own for file not found (2), too many open files (4), access
    // denied (5) and disk full (101); Linux's number for every other.
    var codes = {
      EPERM: 5, ENOENT: 2, EIO: 5, ENXIO: 6, EBADF: 9, EAGAIN: 11, ENOMEM: 12, EACCES: 5,
      EFAULT: 14, EBUSY: 16, ENOTDIR: 20, EISDIR: 21, EINVAL: 22, ENFILE: 4, EMFILE: 4,
      ENOTTY: 25, EFBIG: 27, ENOSPC: 101, ESPIPE: 29, EROFS: 30, EPIPE: 32, ECONNRESET: 104,
      ENOTCONN: 107, ETIMEDOUT: 110, EDQUOT: 101
    };
    function codeOf(e) { return codes[e.code] || 5; }  // a name not in the table: EIO's number
    // A descriptor left non-blocking by whoever shares it: wait a little.
    var pause = new Int32Array(new SharedArrayBuffer(4));
    function retry(e) {
      if (e.code !== 'EAGAIN') return false;
      Atomics.wait(pause, 0, 0, 5);
      return true;
    }
    return {
      read: function(fd, at, capacity) {
        for (;;) {
          try {
            return fs.readSync(fd, HEAPU8, at, capacity, null);
          } catch (e) {
            if (e.code === 'EOF') return 0;  // a pipe's end, as some hosts give it
            if (!retry(e)) return -codeOf(e);
          }
        }
      },
      write: function(fd, at, length) {
        for (;;) {
          try {
            return fs.writeSync(fd, HEAPU8, at, length);
          } catch (e) {
            if (!retry(e)) return -codeOf(e);
          }
        }
      },
      kind: function(fd) {
        var st;
        try {
          st = fs.fstatSync(fd);
        } catch (e) {
          return 0;
        }
        if (st.isCharacterDevice()) return 1;
        // A file, or whatever else may have a size limit: reaching it must be
        // a write error, not the signal that ends the process.
        if (!st.isFIFO() && !st.isSocket()) process.on('SIGXFSZ', function() {});
        return 2;
      }
    };
  },

  mnk_host_read__deps: ['$mnkHost'],
  mnk_host_read: function(fd, at, capacity) { return mnkHost().read(fd, at, capacity); },
  mnk_host_write__deps: ['$mnkHost'],
  mnk_host_write: function(fd, at, length) { return mnkHost().write(fd, at, length); },
  mnk_host_kind__deps: ['$mnkHost'],
  mnk_host_kind: function(fd) { return mnkHost().kind(fd); },

  // The place of a failing call: the offset of the call instruction in the
  // module's code section, which is the address the module's debug
  // information gives for it. The frames of the host's stack trace name each
  // call by its offset in the whole module; the code section's start is
  // read from the module's bytes once, when the first failure occurs.
  $mnkCodeStart: function() {
    if (mnkCodeStart.at === undefined) mnkCodeStart.at = mnkFindCodeStart();
    return mnkCodeStart.at;
  },
  $mnkCodeStart__deps: ['$mnkFindCodeStart'],
  $mnkFindCodeStart: function() {
    var bytes = Module['wasmBinary'] || require('fs').readFileSync(wasmBinaryFile);
    bytes = new Uint8Array(bytes);
    function leb(at) {
      var value = 0, shift = 0, b;
      do {
        b = bytes[at.p++];
        value += (b & 0x7f) * Math.pow(2, shift);
        shift += 7;
      } while (b & 0x80);
      return value;
    }
    var at = {p: 8};  // after the magic number and the version
    while (at.p < bytes.length) {
      var id = bytes[at.p++], size = leb(at);
      if (id === 10) return at.p;
      at.p += size;
    }
    return 0;
  },
  emscripten_return_address__deps: ['$mnkCodeStart'],
  emscripten_return_address: function(level) {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = level + 16;
    var stack = new Error().stack;
    Error.stackTraceLimit = limit;
    // The first frame of the module's is the function asking; the next is its caller.
    var calls = stack.split('\n').filter(function(line) { return /wasm-function\[\d+\]:0x/.test(line); });
    var call = /wasm-function\[\d+\]:0x([0-9a-f]+)/.exec(calls[level + 1] || '');
    if (!call) return 0;
    var start = Module['mnkCodeStart'] !== undefined ? Module['mnkCodeStart'] : mnkCodeStart();
    return parseInt(call[1], 16) - start;
  }
});
