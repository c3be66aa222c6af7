// What the WebAssembly check calls back in its worker: Module.host, set by engine.js, gets
// every call. yield lets the worker's pending messages through (a cancel, a request for lines)
// at most every few milliseconds; it suspends the check there and resumes it after them.
mergeInto(LibraryManager.library, {
  mv_host_started: function () {
    Module.host.started();
  },
  mv_host_message: function (text) {
    Module.host.message(UTF8ToString(text));
  },
  mv_host_progress: function (position) {
    Module.host.progress(position);
  },
  mv_host_cancel_requested: function () {
    return Module.host.cancelRequested() ? 1 : 0;
  },
  mv_host_yield: function () {
    // A rewinding check calls here again to resume: it must reach handleSleep once more.
    if (Asyncify.state === Asyncify.State.Normal && !Module.host.wantsYield()) return;
    return Asyncify.handleSleep(function (wakeUp) {
      Module.host.yieldNow().then(function () { wakeUp(); });
    });
  },
  mv_host_yield__deps: ['$Asyncify'],
});
