// Renders the game's music off the page's thread: the page posts the music definitions once, then
// the name of each track it needs, and gets the track's samples back (web/synth_worker.cpp).
'use strict';
var version = new URLSearchParams(self.location.search).get('v');
var queue = [];
var running = false;

function versioned(path) { return version ? path + '?v=' + version : path; }

function drain() {
  while (running && queue.length) {
    var message = queue.shift();
    if (message.music !== undefined) {
      if (!Module.ccall('synth_load', 'number', ['string'], [message.music])) postMessage({failed: 'unreadable music'});
      continue;
    }
    var samples = null, rate = 0, channels = 0;
    if (Module.ccall('synth_render', 'number', ['string'], [message.render])) {
      var at = Module._synth_samples() >> 1, count = Module._synth_sample_count();
      samples = new Int16Array(count);
      samples.set(Module.HEAP16.subarray(at, at + count));
      rate = Module._synth_rate();
      channels = Module._synth_channels();
    }
    postMessage({name: message.render, samples: samples, rate: rate, channels: channels},
                samples ? [samples.buffer] : []);
  }
}

var Module = {
  locateFile: versioned,
  print: function () {},
  printErr: function (text) { console.warn('music renderer: ' + text); },
  onRuntimeInitialized: function () { running = true; drain(); }
};

self.onmessage = function (event) {
  queue.push(event.data);
  drain();
};

importScripts(versioned('tilecafe_synth.js'));
