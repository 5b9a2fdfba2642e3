// The page around the WebAssembly demo: the start screen (what this is,
// the controls of this device, the flashing warning with its gentle
// setting, loading progress and the sound and scaling settings), input,
// fullscreen, the music's audio element and the frame hook, and the
// golden-frame test mode (?golden).
'use strict';

const byId = (id) => document.getElementById(id);
const stage = byId('stage');
const canvas = byId('screen');
const context = canvas.getContext('2d');
const overlay = byId('overlay');
const prompt = byId('prompt');
const music = byId('music');
const fullscreenButton = byId('fullscreen');
const soundButton = byId('sound');
const scalingButton = byId('scaling');
const gentleButton = byId('gentle');
const goldenMode = new URLSearchParams(location.search).has('golden');
// A phone or tablet: taps, no keyboard to speak of.
const touchDevice = matchMedia('(pointer: coarse)').matches;

// What the page is doing: loading, start, playing, ended, or unserved and
// failed (it cannot play); golden and done in the test mode. Tests read it,
// the demo time of the frame on the canvas, and the moments in pexavineTimes
// (performance.now() milliseconds).
window.pexavineState = 'loading';
window.pexavineFrameTime = -1;
window.pexavineFirstFrameTime = -1;
window.pexavineTimes = {ready: -1, start: -1, firstFrame: -1};
// Audio position minus the demo time of the frame just shown, in ms.
window.pexavineAudioGap = null;

const words = touchDevice ? {
  start: 'tap to start',
  again: 'tap to play again',
  controls: 'A tap ends the demo. The button in the corner switches fullscreen.',
} : {
  start: 'click or press a key to start',
  again: 'click or press a key to play again',
  controls: 'Any key or a click ends the demo. F or the button in the corner switches fullscreen.',
};
byId('controls').textContent = words.controls;

// Settings the page remembers; storage may be refused (private modes),
// and then a setting holds for this visit only.
const thisVisit = {};

function setting(name, fallback) {
  if (name in thisVisit)
    return thisVisit[name];
  try {
    return localStorage.getItem('pexavine.' + name) || fallback;
  } catch (error) {
    return fallback;
  }
}

function remember(name, value) {
  thisVisit[name] = value;
  try {
    localStorage.setItem('pexavine.' + name, value);
  } catch (error) {
    // Kept for this visit only.
  }
}

// The settings are switches: a fixed name ("Sound") and its state, pressed
// or not, drawn by the style sheet from aria-pressed.
// Sound on or off: off mutes the audio element.
function showSound() {
  const on = setting('sound', 'on') === 'on';
  music.muted = !on;
  soundButton.setAttribute('aria-pressed', String(on));
}

// Scaling: the largest 3:4 size that fits (the style sheet's), or the
// largest whole multiple of 240 x 320 device pixels that fits, so every
// demo pixel is a block of the same size.
function layOut() {
  const whole = setting('scaling', 'fit') === 'whole';
  scalingButton.setAttribute('aria-pressed', String(whole));
  const ratio = window.devicePixelRatio || 1;
  const factor = Math.floor(Math.min(innerWidth * ratio / 240, innerHeight * ratio / 320));
  if (whole && factor >= 1) {
    canvas.style.width = `${240 * factor / ratio}px`;
    canvas.style.height = `${320 * factor / ratio}px`;
  } else {
    canvas.style.width = canvas.style.height = '';
  }
}

// A switch clicked or tapped lets go of the focus, so that the next Space
// or Enter starts the demo instead of switching it back; reached with Tab,
// it keeps the focus and those keys are its own.
function letGoAfterPointer(event) {
  if (event.detail > 0)
    event.currentTarget.blur();
}

soundButton.addEventListener('click', (event) => {
  remember('sound', setting('sound', 'on') === 'on' ? 'off' : 'on');
  showSound();
  letGoAfterPointer(event);
});
scalingButton.addEventListener('click', (event) => {
  remember('scaling', setting('scaling', 'fit') === 'whole' ? 'fit' : 'whole');
  layOut();
  letGoAfterPointer(event);
});
// Gentle: the demo plays with its flashing parts softened (webPlayDemo's
// argument), read afresh at each start. Off by default: the demo as made,
// with the warning that offers this.
const gentleOn = () => setting('gentle', 'off') === 'on';

function showGentle() {
  gentleButton.setAttribute('aria-pressed', String(gentleOn()));
}

gentleButton.addEventListener('click', (event) => {
  remember('gentle', gentleOn() ? 'off' : 'on');
  showGentle();
  letGoAfterPointer(event);
});
addEventListener('resize', layOut);
showSound();
showGentle();
layOut();

function showOverlay(text) {
  prompt.textContent = text;
  overlay.hidden = false;
}

// The page cannot play: says why in plain words, in place of the prompt.
function stop(state, html) {
  window.pexavineState = state;
  overlay.classList.add('stopped');
  prompt.innerHTML = html;
  overlay.hidden = false;
}

// Fullscreen asks for the upright picture where the browser lets a page
// lock the orientation (phones, mostly); elsewhere the lock just fails.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  stage.requestFullscreen().then(() => {
    try {
      screen.orientation.lock('portrait').catch(() => {});
    } catch (error) {
      // No orientation lock here.
    }
  }).catch(() => {});
}

// Loading progress, one figure for each of the three downloads.
const progressNames = {program: 'program', archive: 'pictures', music: 'music'};

function showProgress(part, text) {
  byId(`progress-${part}`).textContent = `${progressNames[part]} ${text}`;
}

function countBytes(part, seen, total) {
  showProgress(part, total > 0 ? `${Math.min(100, Math.floor(seen * 100 / total))} %`
                               : `${Math.round(seen / 1024)} KB`);
}

function announcedLength(response) {
  const header = response.headers.get('Content-Length');
  return header === null ? -1 : Number(header);
}

// Reads a response's body in chunks, showing the progress; null as soon as
// more than `largest` bytes arrive (the rest is never read).
async function readCounted(part, response, largest, abort) {
  const total = announcedLength(response);
  const reader = response.body.getReader();
  const chunks = [];
  let seen = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done)
      break;
    seen += value.byteLength;
    if (seen > largest) {
      abort.abort();
      return null;
    }
    chunks.push(value);
    countBytes(part, seen, total);
  }
  const bytes = new Uint8Array(seen);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  showProgress(part, '100 %');
  return bytes;
}

// Browsers run WebAssembly only from a server: opened as a file the page
// says so, and how to serve it, instead of loading for ever.
const unserved = location.protocol === 'file:';

// The music starts to download here and the program (pexavine.wasm)
// through Module.instantiateWasm below; the archive once the program says
// how much of it the demo can read, so that no byte of an oversized one is
// fetched before the page can refuse it (a body nobody reads yet still fills
// the browser's buffers).
const archiveAbort = new AbortController();

// The archive, unless it is larger than the demo can read (the program's
// figure, from the limits the demo opens its archive with): an announced
// length above it is refused before the body is read, an unannounced one
// is read until it passes it. Null means no archive: the demo then looks
// for its loose files, as natively, which a page does not serve, and plays
// on black pictures.
async function readArchive(largest) {
  const response = unserved ? null
    : await fetch('pexavine.dat', {signal: archiveAbort.signal}).catch(() => null);
  if (!response || !response.ok) {
    showProgress('archive', 'missing');
    return null;
  }
  if (announcedLength(response) > largest) {
    archiveAbort.abort();
  } else {
    const bytes = await readCounted('archive', response, largest, archiveAbort).catch(() => null);
    if (bytes)
      return bytes;
  }
  showProgress('archive', 'too large, left out');
  console.warn(`pexavine.dat is larger than the demo reads (${largest} bytes); playing without it`);
  return null;
}

// The most of music.mp3 the page keeps: twice what the soundtrack's 100 s
// take at MP3's highest bitrate (320 kbit/s, 4 MB), which leaves room for
// tags and a cover picture. A longer file is no soundtrack of this demo,
// and an endless one would fill the browser.
const LARGEST_MUSIC_BYTES = 8 * 1024 * 1024;

// The music, whole, before the start: a stall in the middle of the demo
// would put sound and picture apart. One larger than the limit (announced,
// or found while reading) is dropped, and the demo plays without sound.
async function readMusic() {
  const abort = new AbortController();
  const response = unserved ? null : await fetch('music.mp3', {signal: abort.signal}).catch(() => null);
  if (!response || !response.ok) {
    showProgress('music', 'missing');
    return null;
  }
  if (announcedLength(response) <= LARGEST_MUSIC_BYTES) {
    const bytes = await readCounted('music', response, LARGEST_MUSIC_BYTES, abort).catch(() => undefined);
    if (bytes === undefined) {
      showProgress('music', 'missing');
      return null;
    }
    if (bytes)
      return bytes;
  }
  abort.abort();
  showProgress('music', 'too large: playing without sound');
  console.warn(`music.mp3 is larger than the page takes (${LARGEST_MUSIC_BYTES} bytes); playing without sound`);
  return null;
}

const musicReady = readMusic()
  .then((bytes) => new Promise((resolve) => {
    if (!bytes) {
      resolve();
      return;
    }
    music.addEventListener('canplaythrough', resolve, {once: true});
    music.addEventListener('error', resolve, {once: true});
    music.src = URL.createObjectURL(new Blob([bytes], {type: 'audio/mpeg'}));
  }))
  .catch(() => showProgress('music', 'missing'));

let musicRefused = false;

function ready() {
  window.pexavineTimes.ready = performance.now();
  window.pexavineState = 'start';
  showOverlay(words.start);
}

var Module = {
  // SDL must leave the keyboard to this page.
  doNotCaptureKeyboard: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),

  // Streams pexavine.wasm through a counter into the compiler.
  instantiateWasm: (imports, receive) => {
    fetch('pexavine.wasm', {credentials: 'same-origin'})
      .then((response) => {
        if (!response.ok)
          throw new Error(`pexavine.wasm: HTTP ${response.status}`);
        const total = announcedLength(response);
        let seen = 0;
        const counted = response.body.pipeThrough(new TransformStream({
          transform(chunk, controller) {
            seen += chunk.byteLength;
            countBytes('program', seen, total);
            controller.enqueue(chunk);
          },
        }));
        return WebAssembly.instantiateStreaming(
          new Response(counted, {headers: {'Content-Type': 'application/wasm'}}), imports);
      })
      .then((result) => {
        showProgress('program', '100 %');
        receive(result.instance, result.module);
      })
      .catch((error) => Module.onAbort(error));
    return {};
  },

  // The archive goes into the program's file system before main runs.
  preRun: [() => {
    Module.addRunDependency('pexavine.dat');
    readArchive(Module._webLargestArchiveBytes())
      .then((bytes) => {
        if (bytes)
          Module.FS.writeFile('/pexavine.dat', bytes, {canOwn: true});
      })
      .catch(() => {})
      .finally(() => Module.removeRunDependency('pexavine.dat'));
  }],

  onRuntimeInitialized: () => {
    if (goldenMode)
      setTimeout(runGoldenFrames, 0);
    else
      musicReady.then(ready);
  },

  onAbort: (reason) => {
    stop('failed', 'The demo could not load in this browser.');
    console.warn(`pexavine: ${reason}`);
  },

  // Called by the demo with each frame's RGBA bytes.
  pexavineShowFrame: (rgba, width, height, time) => {
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    window.pexavineFrameTime = time;
    if (window.pexavineFirstFrameTime < 0) {
      window.pexavineFirstFrameTime = time;
      window.pexavineTimes.firstFrame = performance.now();
    }
    if (!music.paused)
      window.pexavineAudioGap = music.currentTime * 1000 - time;
  },

  // Started right before the demo clock, stopped when the demo ends.
  pexavineMusic: (play) => {
    if (play) {
      musicRefused = !music.src;
      music.currentTime = 0;
      if (!musicRefused)
        music.play().catch(() => { musicRefused = true; });
    } else {
      music.pause();
    }
  },

  // The demo starts its clock once this holds: the music is heard (its
  // position moves), or it will not be (none, or the browser refused it).
  pexavineMusicUnderway: () => musicRefused || music.currentTime > 0,

  // The music's position in ms while it plays, which the demo clock
  // follows; -1 when there is nothing to follow.
  pexavineMusicPosition: () => musicRefused || music.paused || music.ended || music.seeking
    ? -1 : Math.round(music.currentTime * 1000),

  pexavineStopRequested: false,
};

function play(eventTime) {
  overlay.hidden = true;
  window.pexavineState = 'playing';
  window.pexavineTimes.start = eventTime;
  window.pexavineTimes.firstFrame = -1;
  window.pexavineAudioGap = null;
  Module.pexavineStopRequested = false;
  window.pexavineFirstFrameTime = -1;
  const gentle = gentleOn() ? 1 : 0;
  Promise.resolve(Module.ccall('webPlayDemo', null, ['number'], [gentle], {async: true})).then(() => {
    window.pexavineState = 'ended';
    showOverlay(words.again);
  });
}

const waiting = () => window.pexavineState === 'start' || window.pexavineState === 'ended';

// Keys that start nothing on the start screen: Tab walks the switches, and
// a modifier alone is half of a combination (Shift+Tab among them).
const FOCUS_KEYS = new Set(['Tab', 'Shift', 'Control', 'Alt', 'Meta']);

// The demo's own ending rules: any key or a tap ends it. F switches
// fullscreen instead, at any time.
function onKey(event) {
  if (event.repeat || goldenMode)
    return;
  // Enter or space on a focused button is that button's.
  if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' '))
    return;
  if (waiting() && FOCUS_KEYS.has(event.key))
    return;
  if (event.key === 'f' || event.key === 'F') {
    toggleFullscreen();
    if (!waiting())
      return;
  }
  if (waiting())
    play(event.timeStamp);
  else if (window.pexavineState === 'playing')
    Module.pexavineStopRequested = true;
}

// A mouse button starts on its press. A finger starts on its lift: browsers
// let a touch start sound only then, and the lift of the tap that ended a
// play must not start the next one.
let armedPointer = null;

function onPointerDown(event) {
  if (goldenMode || event.target.closest('button'))
    return;
  if (window.pexavineState === 'playing') {
    Module.pexavineStopRequested = true;
  } else if (waiting()) {
    if (event.pointerType === 'mouse')
      play(event.timeStamp);
    else
      armedPointer = event.pointerId;
  }
}

function onPointerUp(event) {
  if (event.pointerId !== armedPointer)
    return;
  armedPointer = null;
  if (waiting() && !event.target.closest('button'))
    play(event.timeStamp);
}

document.addEventListener('keydown', onKey);
stage.addEventListener('pointerdown', onPointerDown);
stage.addEventListener('pointerup', onPointerUp);
stage.addEventListener('pointercancel', () => { armedPointer = null; });
// No scrolling, pinching or bouncing under a finger.
for (const kind of ['touchmove', 'gesturestart'])
  document.addEventListener(kind, (event) => event.preventDefault(), {passive: false});
fullscreenButton.addEventListener('click', (event) => {
  toggleFullscreen();
  letGoAfterPointer(event);
});

// ?golden: the golden-frame schedule in WebAssembly; the digests and the
// rendering time go into window.pexavineGolden and onto the page.
function runGoldenFrames() {
  overlay.hidden = true;
  window.pexavineState = 'golden';
  const text = Module.ccall('webGoldenDigests', 'string', [], []);
  const report = byId('report');
  report.textContent = text;
  report.hidden = false;
  window.pexavineGolden = text;
  window.pexavineState = 'done';
}

if (unserved) {
  stop('unserved', 'This page has to be served by a web server: browsers run its WebAssembly ' +
       'only over HTTP. From the checkout, run <code>scripts/web</code>; or in this folder, run ' +
       '<code>python3 -m http.server</code> and open <code>http://127.0.0.1:8000/</code>.');
} else {
  const program = document.createElement('script');
  program.src = 'pexavine.js';
  program.onerror = () => stop('failed', 'The demo could not load: pexavine.js is missing.');
  document.body.appendChild(program);
}
