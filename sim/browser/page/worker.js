// The panel page's worker: one replay of a scenario the user picked, off the page's thread, its
// progress posted as it flies. The page hands over its compiled program and the scenario's bytes, and
// ends the worker to stop the run.
"use strict";
self.onmessage = function (event) {
  var order = event.data;
  kavelReplay.useProgram(order.program);
  var progress = function (tick, ticks, rate) { self.postMessage({ progress: [tick, ticks, rate] }); };
  try {
    kavelReplay.run(KavelsimProgram, null, order.name, order.bytes, { withTimeline: true, onProgress: progress })
      .then(function (result) {
        self.postMessage({ result: { code: result.code, trace: result.trace, messages: result.messages, timeline: result.timeline } });
      }, function (error) { self.postMessage({ error: String(error) }); });
  } catch (error) {
    self.postMessage({ error: String(error) });
  }
};
