// The page around the WebAssembly demo: start and end overlays, input,
// fullscreen, the music's audio element and the frame hook, and the
// golden-frame test mode (?golden).
'use strict';

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const overlay = document.getElementById('overlay');
const prompt = document.getElementById('prompt');
const music = document.getElementById('music');
const fullscreenButton = document.getElementById('fullscreen');
const goldenMode = new URLSearchParams(location.search).has('golden');

// What the page is doing: loading, start, playing, ended (or golden, done).
// Tests read it, together with the demo time of the frame on the canvas.
window.pexavineState = 'loading';
window.pexavineFrameTime = -1;
window.pexavineFirstFrameTime = -1;

function showOverlay(text) {
  prompt.textContent = text;
  overlay.hidden = false;
}

function toggleFullscreen() {
  if (document.fullscreenElement)
    document.exitFullscreen().catch(() => {});
  else
    document.getElementById('stage').requestFullscreen().catch(() => {});
}

var Module = {
  // SDL must leave the keyboard to this page.
  doNotCaptureKeyboard: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),

  // The archive goes into the program's file system before main runs.
  // Without it the demo still plays, on its fallbacks.
  preRun: [() => {
    Module.addRunDependency('pexavine.dat');
    fetch('pexavine.dat')
      .then((response) => response.ok ? response.arrayBuffer() : null)
      .then((bytes) => {
        if (bytes)
          Module.FS.writeFile('/pexavine.dat', new Uint8Array(bytes));
      })
      .catch(() => {})
      .finally(() => Module.removeRunDependency('pexavine.dat'));
  }],

  onRuntimeInitialized: () => {
    if (goldenMode)
      setTimeout(runGoldenFrames, 0);
    else {
      window.pexavineState = 'start';
      showOverlay('click or press a key to start');
    }
  },

  // Called by the demo with each frame's RGBA bytes.
  pexavineShowFrame: (rgba, width, height, time) => {
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    window.pexavineFrameTime = time;
    if (window.pexavineFirstFrameTime < 0)
      window.pexavineFirstFrameTime = time;
  },

  // Started together with the demo clock, stopped when the demo ends.
  pexavineMusic: (play) => {
    if (play) {
      music.currentTime = 0;
      music.play().catch(() => {});
    } else {
      music.pause();
    }
  },

  pexavineStopRequested: false,
};

function play() {
  overlay.hidden = true;
  window.pexavineState = 'playing';
  Module.pexavineStopRequested = false;
  window.pexavineFirstFrameTime = -1;
  Promise.resolve(Module.ccall('webPlayDemo', null, [], [], {async: true})).then(() => {
    window.pexavineState = 'ended';
    showOverlay('click or press a key to play again');
  });
}

// The demo's own ending rules: any key or a tap ends it. F switches
// fullscreen instead, at any time.
function onKey(event) {
  if (event.repeat || goldenMode)
    return;
  if (event.key === 'f' || event.key === 'F') {
    toggleFullscreen();
    if (window.pexavineState !== 'start' && window.pexavineState !== 'ended')
      return;
  }
  if (window.pexavineState === 'start' || window.pexavineState === 'ended')
    play();
  else if (window.pexavineState === 'playing')
    Module.pexavineStopRequested = true;
}

function onPointer(event) {
  if (goldenMode || event.target === fullscreenButton)
    return;
  if (window.pexavineState === 'start' || window.pexavineState === 'ended')
    play();
  else if (window.pexavineState === 'playing')
    Module.pexavineStopRequested = true;
}

document.addEventListener('keydown', onKey);
document.getElementById('stage').addEventListener('pointerdown', onPointer);
fullscreenButton.addEventListener('click', toggleFullscreen);

// ?golden: the golden-frame schedule in WebAssembly; the digests and the
// rendering time go into window.pexavineGolden and onto the page.
function runGoldenFrames() {
  overlay.hidden = true;
  window.pexavineState = 'golden';
  const text = Module.ccall('webGoldenDigests', 'string', [], []);
  const report = document.getElementById('report');
  report.textContent = text;
  report.hidden = false;
  window.pexavineGolden = text;
  window.pexavineState = 'done';
}
