"""The page as a visitor meets it: the start screen on each kind of device,
the remembered settings, the page opened as a file, music and picture kept
together over a whole run, an archive larger than the demo reads, and the
start-up figures."""
import base64
import contextlib
import os
import time

from headless_chromium import Browser, browser_processes, proportional_memory
from web_site import serve, site_copy

MIB = 1024 * 1024
PICTURE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "pictures.txt")
FLASH_WARNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                             "flash-warning.txt")
# Where the tests click or tap to start or end: the page, clear of its buttons.
START_POINT = (40, 40)
# What the page may hold beyond the clean page with an oversized archive.
OVERSIZED_ALLOWANCE = 16 * MIB
OVERSIZED_BYTES = 600 * 1000 * 1000
# Music and picture apart by at most this, in ms.
SYNC_TOLERANCE = 45

START_TEXTS = ["about", "prompt", "controls", "warning", "gentle", "progress", "credits",
               "sound", "scaling", "turn"]

# name, viewport width and height, a phone (touch, mobile viewport), device
# pixel ratio, the prompt, words the controls line must hold and must not.
DEVICES = [
    ("desktop 1280 x 800", 1280, 800, False, 1, "click or press a key to start",
     ("key", "click", "F "), ("tap",)),
    ("laptop 800 x 600", 800, 600, False, 1, "click or press a key to start",
     ("key", "click", "F "), ("tap",)),
    ("phone upright 390 x 844", 390, 844, True, 3, "tap to start", ("tap", "button"),
     ("key", "click")),
    ("phone on its side 844 x 390", 844, 390, True, 3, "tap to start", ("tap", "button"),
     ("key", "click")),
    ("small phone on its side 568 x 320", 568, 320, True, 2, "tap to start", ("tap", "button"),
     ("key", "click")),
]

TEXTS_SCRIPT = """(() => {
  const out = {};
  for (const id of %s) {
    const e = document.getElementById(id);
    const r = e.getBoundingClientRect();
    out[id] = {text: e.textContent.replace(/\\s+/g, ' ').trim(),
               shown: r.width > 0 && r.height > 0,
               inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 &&
                       r.bottom <= innerHeight + 0.5};
  }
  const c = document.getElementById('screen').getBoundingClientRect();
  out.canvas = [c.width, c.height, innerWidth, innerHeight];
  return out;
})()"""

PLAYING_MUSIC = ("(() => { const m = document.getElementById('music');"
                 " return window.pexavineState === 'playing' && !m.paused && m.currentTime > 0; })()")


def center_of(browser, element_id):
    return browser.evaluate(
        f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")


def open_start_screen(browser, url):
    browser.navigate(url)
    browser.wait_for("window.pexavineState === 'start'", 60, "the start screen")


def test_start_screens(browser, base, checks):
    """The start screen's texts at desktop and phone sizes: the words of
    that device, the warning, all of it inside the window; the picture as
    large as the window allows, the hint to turn a phone on its side; a
    tap on a phone starts the music and the picture, a tap ends them, and
    nothing under a finger scrolls or zooms."""
    print("the start screen on each device:")
    for name, width, height, phone, scale, prompt, wanted, unwanted in DEVICES:
        browser.emulate(width, height, phone, scale)
        open_start_screen(browser, base + "index.html")
        texts = browser.evaluate(TEXTS_SCRIPT % START_TEXTS)
        controls = texts["controls"]["text"]
        checks.check(texts["prompt"]["text"] == prompt and
                     all(w in controls for w in wanted) and not any(w in controls for w in unwanted),
                     f"{name}: '{prompt}', controls for this device", f"{texts['prompt']}, {controls!r}")
        warning = texts["warning"]
        checks.check(warning["shown"] and "flashing" in warning["text"].lower() and
                     "photosensitivity" in warning["text"].lower(), f"{name}: the flashing warning is shown",
                     f"{warning}")
        landscape_phone = phone and width > height
        shown = [key for key in START_TEXTS if texts[key]["shown"]]
        outside = [key for key in shown if not texts[key]["inside"]]
        expected = [key for key in START_TEXTS if key != "turn" or landscape_phone]
        checks.check(shown == expected and not outside,
                     f"{name}: every start-screen text inside the window"
                     + (", with the hint to turn the phone" if landscape_phone else ""),
                     f"shown {shown}, outside the window {outside}")
        checks.check(all(texts["progress"]["text"].count(f"{part} 100 %") == 1
                         for part in ("program", "pictures", "music")),
                     f"{name}: loading progress complete for all three", texts["progress"]["text"])
        cw, ch, iw, ih = texts["canvas"]
        largest = min(iw, ih * 3 / 4)
        full = (abs(cw - iw) < 1 if phone and height >= width else
                abs(ch - ih) < 1 if phone else True)
        checks.check(abs(cw - largest) < 1 and abs(cw * 4 - ch * 3) < 2 and full,
                     f"{name}: the picture is the largest 3:4 size that fits"
                     + (" (full width)" if phone and height >= width else
                        " (full height)" if phone else ""), f"{texts['canvas']}")
        if phone:
            smallest, least, where = browser.evaluate(TEXT_LOOKS)
            checks.check(smallest >= PHONE_TEXT_PX and least >= LEAST_CONTRAST,
                         f"{name}: every text at least {PHONE_TEXT_PX} px, none in a dim grey",
                         f"smallest {smallest} px, least contrast {least:.1f}:1 ({where})")
            tap_to_play(browser, name, checks)
    browser.emulate(800, 600)


# Every text of the start screen that shows: its smallest font size in CSS
# px and the least contrast of its colour against black (WCAG's ratio).
TEXT_LOOKS = """(() => {
  const luminance = (c) => {
    const [r, g, b] = c.match(/[\\d.]+/g).slice(0, 3).map((v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  let smallest = Infinity, least = Infinity, where = [];
  for (const e of document.querySelectorAll('#overlay *, #fullscreen')) {
    if (!e.childNodes.length || ![...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()))
      continue;
    const r = e.getBoundingClientRect();
    if (r.width === 0 || r.height === 0)
      continue;
    const style = getComputedStyle(e);
    const size = parseFloat(style.fontSize);
    const contrast = (luminance(style.color) + 0.05) / 0.05;
    if (size < smallest || contrast < least)
      where.push(`${e.id || e.tagName} ${size}px ${contrast.toFixed(1)}:1`);
    smallest = Math.min(smallest, size);
    least = Math.min(least, contrast);
  }
  return [smallest, least, where.slice(-3)];
})()"""
# The least font size on a phone, and the least contrast: well above WCAG's
# 7:1 for small text, which a mid grey (#777 is 4.7:1) does not reach.
PHONE_TEXT_PX = 14
LEAST_CONTRAST = 10


def tap_to_play(browser, name, checks):
    browser.tap(*START_POINT)
    try:
        playing = bool(browser.wait_for(PLAYING_MUSIC, 10, "the music after a tap"))
    except TimeoutError:
        playing = False
    checks.check(playing, f"{name}: a tap starts the demo and its music")
    browser.tap(*START_POINT)
    try:
        browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a tap")
        time.sleep(1)
        state = browser.evaluate("window.pexavineState")
    except TimeoutError:
        state = "still playing"
    checks.check(state == "ended", f"{name}: a tap ends it, and that tap starts nothing more", state)
    browser.swipe(START_POINT[0] + 100, 300, 0, -250)
    browser.call("Input.synthesizePinchGesture", session=True, x=150, y=300, scaleFactor=2.5,
                 gestureSourceType="default")
    browser.swipe(START_POINT[0] + 100, 100, 0, 250)
    moved = browser.evaluate("[scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop]")
    checks.check(moved == [0, 0, 1, 0], f"{name}: a swipe and a pinch neither scroll nor zoom",
                 f"scroll, zoom, offset {moved}")


# The sound switch: the music muted, the switch's name and whether it is
# pressed.
SOUND_STATE = ("[document.getElementById('music').muted, document.getElementById('sound').textContent.trim(),"
               " document.getElementById('sound').getAttribute('aria-pressed')]")


def test_sound_setting(browser, base, checks):
    """The sound switch mutes the audio element, and the page remembers it.
    The switch keeps its name and shows its state (aria-pressed)."""
    print("the sound setting:")
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(SOUND_STATE)
    checks.check(state == [False, "Sound", "true"], "the sound switch: named Sound, pressed", f"{state}")
    browser.click(*center_of(browser, "sound"))
    state = browser.evaluate(SOUND_STATE)
    checks.check(state == [True, "Sound", "false"], "the sound switch mutes the audio", f"{state}")
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(SOUND_STATE)
    checks.check(state == [True, "Sound", "false"], "sound off is remembered over a reload", f"{state}")
    browser.click(*START_POINT)
    try:
        playing = bool(browser.wait_for(PLAYING_MUSIC + " && document.getElementById('music').muted",
                                        10, "the muted music"))
    except TimeoutError:
        playing = False
    checks.check(playing, "the demo plays with its music muted")
    browser.press_key("a", "KeyA", 65)
    browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a key")
    browser.click(*center_of(browser, "sound"))
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(SOUND_STATE)
    checks.check(state == [False, "Sound", "true"], "sound on again, remembered", f"{state}")


# The keys that start the demo after a switch was clicked: key, code, key code.
START_KEYS = [(" ", "Space", 32), ("Enter", "Enter", 13)]


def test_start_key_after_a_switch(browser, base, checks):
    """A click on a switch leaves Space and Enter to start the demo: the
    switch does not take them and flip back."""
    print("the start keys after a click on a switch:")
    for switch in ("sound", "scaling", "gentle"):
        for key, code, key_code in START_KEYS:
            open_start_screen(browser, base + "index.html")
            browser.click(*center_of(browser, switch))
            before = browser.evaluate(f"document.getElementById('{switch}').getAttribute('aria-pressed')")
            browser.press_key(key, code, key_code)
            try:
                browser.wait_for("window.pexavineState === 'playing'", 5, "the demo")
            except TimeoutError:
                pass
            state, after = browser.evaluate(
                f"[window.pexavineState, document.getElementById('{switch}').getAttribute('aria-pressed')]")
            checks.check(state == "playing" and after == before,
                         f"{code} after a click on {switch}: the demo starts, the switch stays",
                         f"{state}, aria-pressed {before} then {after}")
            if state == "playing":
                browser.press_key("a", "KeyA", 65)
                browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a key")
            browser.click(*center_of(browser, switch))


# The gentle switch as the page draws it and as a screen reader meets it,
# and the setting the demo got at its last start (-1 before one).
GENTLE_NAME = "Gentle: no fast flashes"
GENTLE_STATE = ("[document.getElementById('gentle').textContent.trim(),"
                " document.getElementById('gentle').getAttribute('aria-pressed'),"
                " window.Module && Module.pexavineGentle !== undefined ? Module.pexavineGentle : -1]")
# The lens scene, whose lightness gentle mode draws toward a grey: its
# demo times where the picture fills the screen, sampled for how far its
# lightness spans.
LENS_SAMPLES = (13500, 20500)
# The most of the default play's span a gentle play may keep: a softened
# palette spans less, whatever its tone.
GENTLE_SPREAD = 0.95
# How far the lightness of the canvas spans (0 to 255, with the weights of
# relative luminance), and the demo time of its frame.
CANVAS_SPREAD = """(() => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 240, 320).data;
  let low = 255, high = 0;
  for (let i = 0; i < d.length; i += 4) {
    const light = (54 * d[i] + 183 * d[i + 1] + 19 * d[i + 2]) / 256;
    low = Math.min(low, light);
    high = Math.max(high, light);
  }
  return [window.pexavineFrameTime, Math.round(high - low)];
})()"""
# Run before the page's own script: storage refused, as in some private modes.
STORAGE_REFUSED = ("Object.defineProperty(window, 'localStorage', {get() {"
                   " throw new DOMException('refused', 'SecurityError'); }});")


def accessible_switch(browser, element_id):
    """The role, name and pressed state a screen reader is given."""
    document = browser.call("DOM.getDocument", session=True)["root"]["nodeId"]
    node = browser.call("DOM.querySelector", session=True, nodeId=document,
                        selector=f"#{element_id}")["nodeId"]
    tree = browser.call("Accessibility.getPartialAXTree", session=True, nodeId=node,
                        fetchRelatives=False)["nodes"][0]
    pressed = [p["value"]["value"] for p in tree.get("properties", []) if p["name"] == "pressed"]
    return [tree["role"]["value"], tree["name"]["value"], pressed[0] if pressed else None]


def lens_spread(browser, what):
    """Plays from the start page until the lens scene is past its samples;
    the setting the demo got and the widest lightness span of the samples.
    A key ends the play."""
    browser.click(*START_POINT)
    browser.wait_for("window.pexavineState === 'playing' && window.pexavineFrameTime >= 0", 10, what)
    got = browser.evaluate(GENTLE_STATE)[2]
    widest = 0
    low, high = LENS_SAMPLES
    browser.wait_for(f"window.pexavineFrameTime >= {low}", low / 1000 + 20, f"the lens scene, {what}")
    deadline = time.time() + (high - low) / 1000 + 20
    while time.time() < deadline:
        frame_time, spread = browser.evaluate(CANVAS_SPREAD)
        if frame_time > high:
            break
        widest = max(widest, spread)
        time.sleep(0.5)
    browser.press_key("a", "KeyA", 65)
    browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a key")
    return got, widest


def test_gentle_setting(browser, base, checks):
    """The gentle switch: off by default, named and pressed like the other
    switches for a pointer, the keyboard and a screen reader, remembered
    over a reload (and for the visit when storage is refused); a play
    started with it off gives the demo 0, with it on 1, and then the lens
    scene's lightness spans less."""
    print("the gentle setting:")
    open_start_screen(browser, base + "index.html")
    browser.evaluate("localStorage.removeItem('pexavine.gentle')")
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(GENTLE_STATE)
    checks.check(state == [GENTLE_NAME, "false", -1], "off by default, named for what it does",
                 f"{state}")
    with open(FLASH_WARNING, encoding="utf-8") as warning_file:
        named = f'"{GENTLE_NAME}"' in warning_file.read()
    warning = browser.evaluate("document.getElementById('warning').textContent.replace(/\\s+/g, ' ')")
    checks.check(named and "turn on Gentle below" in warning,
                 "the page's warning offers it, by the name flash-warning.txt gives it",
                 f"named in flash-warning.txt: {named}; the page's warning: {warning!r}")
    reader = accessible_switch(browser, "gentle")
    checks.check(reader == ["button", GENTLE_NAME, "false"],
                 "a screen reader meets a button of that name, not pressed", f"{reader}")
    got_off, spread_off = lens_spread(browser, "a play with gentle off")
    checks.check(got_off == 0, "a play with it off gives the demo 0", f"{got_off}")

    browser.click(*center_of(browser, "gentle"))
    state = browser.evaluate(GENTLE_STATE)
    checks.check(state[:2] == [GENTLE_NAME, "true"], "a click turns it on, the name stays", f"{state}")
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(GENTLE_STATE)
    reader = accessible_switch(browser, "gentle")
    checks.check(state == [GENTLE_NAME, "true", -1] and reader == ["button", GENTLE_NAME, "true"],
                 "on is remembered over a reload, and told to a screen reader", f"{state}, {reader}")
    got_on, spread_on = lens_spread(browser, "a play with gentle on")
    checks.check(got_on == 1, "a play with it on gives the demo 1", f"{got_on}")
    print(f"  the lens scene's lightness spans (of 255) at most: default {spread_off}, gentle {spread_on}")
    checks.check(0 < spread_on <= spread_off * GENTLE_SPREAD,
                 "gentle softens the lens scene: its lightness spans at most "
                 f"{GENTLE_SPREAD:.0%} of the default's",
                 f"widest span {spread_on} gentle, {spread_off} default")

    # The keyboard: Tab reaches the switch, Space switches it and starts
    # nothing; the next play takes the new setting.
    open_start_screen(browser, base + "index.html")
    for _ in range(6):
        if browser.evaluate("document.activeElement.id") == "gentle":
            break
        browser.press_key("Tab", "Tab", 9)
    browser.press_key(" ", "Space", 32)
    state, focused, page = browser.evaluate(
        f"[{GENTLE_STATE}, document.activeElement.id, window.pexavineState]")
    checks.check(focused == "gentle" and state[1] == "false" and page == "start",
                 "Tab reaches it and Space turns it off, starting nothing",
                 f"{focused}, {state}, {page}")
    browser.press_key("a", "KeyA", 65)
    browser.wait_for("window.pexavineState === 'playing' && window.pexavineFirstFrameTime >= 0",
                     10, "a play after the keyboard")
    got = browser.evaluate(GENTLE_STATE)[2]
    checks.check(got == 0, "the setting is read at each start: the next play gives 0", f"{got}")
    browser.press_key("a", "KeyA", 65)
    browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a key")

    # Storage refused: the switch still works for the visit.
    script = browser.call("Page.addScriptToEvaluateOnNewDocument", session=True,
                          source=STORAGE_REFUSED)["identifier"]
    try:
        open_start_screen(browser, base + "index.html")
        browser.click(*center_of(browser, "gentle"))
        browser.click(*START_POINT)
        browser.wait_for("window.pexavineState === 'playing' && window.pexavineFirstFrameTime >= 0",
                         10, "a play with storage refused")
        state = browser.evaluate(GENTLE_STATE)
        checks.check(state[1:] == ["true", 1], "with storage refused it still switches, for the visit",
                     f"{state}")
        browser.press_key("a", "KeyA", 65)
        browser.wait_for("window.pexavineState === 'ended'", 10, "the end on a key")
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", session=True, identifier=script)
    open_start_screen(browser, base + "index.html")
    state = browser.evaluate(GENTLE_STATE)
    checks.check(state[1] == "false", "off again, remembered", f"{state}")


# Viewport width, height, device pixel ratio, phone: whole-number scaling
# takes the largest whole multiple of 240 x 320 device pixels that fits,
# and the 3:4 fit where not even one fits.
SCALING_CASES = [(800, 600, 1, False), (1920, 1080, 1, False), (390, 844, 3, True),
                 (200, 250, 1, False)]

CANVAS_SIZE = ("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
               " return [r.width, r.height, devicePixelRatio]; })()")


def test_scaling_setting(browser, base, checks):
    print("whole-number scaling:")
    open_start_screen(browser, base + "index.html")
    browser.click(*center_of(browser, "scaling"))
    state = browser.evaluate("[document.getElementById('scaling').textContent.trim(),"
                             " document.getElementById('scaling').getAttribute('aria-pressed')]")
    checks.check(state == ["Whole-number scaling", "true"], "the scaling switch: named, pressed when on",
                 f"{state}")
    for width, height, ratio, phone in SCALING_CASES:
        browser.emulate(width, height, phone, ratio)
        open_start_screen(browser, base + "index.html")
        factor = min(width * ratio // 240, height * ratio // 320)
        cw, ch, dpr = browser.evaluate(CANVAS_SIZE)
        if factor >= 1:
            expected = (240 * factor, 320 * factor)
            got = (round(cw * dpr, 1), round(ch * dpr, 1))
        else:
            expected = (min(width, height * 3 / 4),) * 2
            got = (cw, ch * 3 / 4)
        checks.check(all(abs(g - e) < 0.6 for g, e in zip(got, expected)),
                     f"{width} x {height} at {ratio}x: "
                     + (f"a {factor}x picture, {expected[0]} x {expected[1]} device pixels"
                        if factor >= 1 else "too small for 1x: the 3:4 fit"), f"{got}")
    browser.emulate(800, 600)
    open_start_screen(browser, base + "index.html")
    browser.click(*center_of(browser, "scaling"))
    cw, ch, _ = browser.evaluate(CANVAS_SIZE)
    open_start_screen(browser, base + "index.html")
    remembered = browser.evaluate(CANVAS_SIZE)
    checks.check(abs(cw - 450) < 1 and abs(ch - 600) < 1 and remembered[:2] == [cw, ch],
                 "fit to window again: the largest 3:4 size, remembered", f"{cw} x {ch}, {remembered}")


def test_unserved(browser, site, checks):
    """Opened as a file, the page says it must be served and how."""
    print("the page opened as a file:")
    browser.navigate("file://" + os.path.abspath(os.path.join(site, "index.html")))
    try:
        browser.wait_for("window.pexavineState === 'unserved'", 10, "the served-only message")
    except TimeoutError:
        pass
    state, text, progress, gentle = browser.evaluate(
        "[window.pexavineState, document.getElementById('prompt').textContent,"
        " document.getElementById('progress').getBoundingClientRect().height,"
        " document.getElementById('gentle').getBoundingClientRect().height]")
    checks.check(state == "unserved" and "scripts/web" in text and "python3 -m http.server" in text
                 and "loading" not in text and progress == 0,
                 "says it must be served, and the command that serves it", f"{state}: {text!r}")
    checks.check(gentle == 0, "no gentle switch with nothing to play", f"{gentle} px high")
    # At a phone's width: each command on one line, no fullscreen button.
    browser.emulate(390, 844, True, 3)
    browser.navigate("file://" + os.path.abspath(os.path.join(site, "index.html")))
    try:
        browser.wait_for("window.pexavineState === 'unserved'", 10, "the served-only message")
    except TimeoutError:
        pass
    broken, fullscreen = browser.evaluate(
        "[[...document.querySelectorAll('#prompt code')].filter((c) => c.getClientRects().length !== 1)"
        ".map((c) => c.textContent), document.getElementById('fullscreen').getBoundingClientRect().width]")
    checks.check(broken == [] and fullscreen == 0,
                 "on a phone: every command on one line, no fullscreen button with nothing to play",
                 f"broken across lines {broken}, fullscreen button {fullscreen} px wide")
    browser.emulate(800, 600)


def test_sync(browser, base, checks):
    """Once a second over a whole run: the audio element's position against
    the demo time of the frame the page last put on the canvas, both taken
    as that frame was shown (window.pexavineAudioGap)."""
    print("music against picture over a whole run (100 s):")
    open_start_screen(browser, base + "index.html")
    browser.click(*START_POINT)
    browser.wait_for(PLAYING_MUSIC, 10, "the music")
    gaps = []
    next_sample = time.time()
    deadline = next_sample + 130
    while time.time() < deadline:
        next_sample += 1
        time.sleep(max(0.0, next_sample - time.time()))
        state, frame, gap = browser.evaluate(
            "[window.pexavineState, window.pexavineFrameTime, window.pexavineAudioGap]")
        if state != "playing":
            break
        if gap is not None and frame < 99000:
            gaps.append((frame, gap))
    largest = max(gaps, key=lambda g: abs(g[1])) if gaps else (0, float("inf"))
    mean = sum(g for _, g in gaps) / len(gaps) if gaps else 0
    print(f"  {len(gaps)} samples: audio minus demo time averages {mean:+.1f} ms, "
          f"largest {largest[1]:+.1f} ms at demo time {largest[0]}; "
          "by demo time: " + ", ".join(f"{t // 1000} s {g:+.0f}" for t, g in gaps[::10]))
    checks.check(len(gaps) >= 90 and abs(largest[1]) <= SYNC_TOLERANCE,
                 f"music and picture stay within {SYNC_TOLERANCE} ms over the run",
                 f"{len(gaps)} samples, largest gap {largest[1]:+.1f} ms at demo time {largest[0]}")


def visit_measuring_memory(base):
    """What opening the page adds to a fresh browser's proportional memory:
    its largest from navigating to the page until a second after its start
    screen, less the blank browser's just before; then the page's state
    after a click, its progress line and whether the demo kept an archive."""
    browser = Browser()
    try:
        time.sleep(1)
        blank = proportional_memory(browser_processes(browser.process.pid))
        browser.navigate(base + "index.html")
        peak, ready_at = 0, None
        deadline = time.time() + 90
        while time.time() < deadline and (ready_at is None or time.time() < ready_at + 1):
            peak = max(peak, proportional_memory(browser_processes(browser.process.pid)))
            try:
                if ready_at is None and browser.evaluate("window.pexavineState === 'start'"):
                    ready_at = time.time()
            except RuntimeError:
                pass  # the page is between documents
            time.sleep(0.05)
        state, progress, kept, music = browser.evaluate(
            "[window.pexavineState, document.getElementById('progress-archive').textContent,"
            " window.Module && Module.FS ? Module.FS.analyzePath('/pexavine.dat').exists : null,"
            " document.getElementById('progress-music').textContent]")
        if state == "start":
            browser.click(*START_POINT)
            browser.wait_for("window.pexavineFrameTime >= 400", 10, "a frame")
            state = browser.evaluate("window.pexavineState")
        return peak - blank, state, progress, kept, music
    finally:
        browser.close()


def test_oversized_archive(site, checks, rounds=4):
    """An archive followed by zeros to 600 MB, served with its length and
    without: the page leaves it out, plays on, and holds no more memory
    than the clean page plus 16 MiB. The three pages are visited in turns,
    so that what the rest of the machine does weighs on each alike, and
    each is judged by its least visit."""
    print("an archive of 600 MB (a real one followed by zeros):")
    hows = ("the clean page", "its length announced", "no length announced")
    with site_copy(site) as copy, contextlib.ExitStack() as servers:
        os.truncate(os.path.join(copy, "pexavine.dat"), OVERSIZED_BYTES)
        bases = [servers.enter_context(serve(site)),
                 servers.enter_context(serve(copy)),
                 servers.enter_context(serve(copy, unannounced_archive=True))]
        visits = {how: [] for how in hows}
        for _ in range(rounds):
            for how, base in zip(hows, bases):
                visits[how].append(visit_measuring_memory(base))
    least = {how: min(v[0] for v in visits[how]) for how in hows}
    clean = least[hows[0]]
    _, state, _, kept, _ = visits[hows[0]][-1]
    checks.check(state == "playing" and kept is True, "the clean page keeps its archive and plays",
                 f"{state}, archive kept {kept}")
    for how in hows[1:]:
        peak = least[how]
        _, state, progress, kept, _ = visits[how][-1]
        print(f"  {how}: the page adds {peak / MIB:.0f} MiB to the browser, "
              f"the clean page {clean / MIB:.0f} MiB (least of {rounds} visits each, in turns; "
              f"all: {', '.join(f'{v[0] / MIB:.0f}' for v in visits[how])} against "
              f"{', '.join(f'{v[0] / MIB:.0f}' for v in visits[hows[0]])})")
        checks.check(state == "playing" and kept is False and "too large" in progress,
                     f"{how}: left out, the demo plays on without it",
                     f"{state}, archive kept {kept}, {progress!r}")
        checks.check(peak <= clean + OVERSIZED_ALLOWANCE,
                     f"{how}: no more than the clean page plus 16 MiB",
                     f"{peak / MIB:.0f} MiB against {clean / MIB:.0f} MiB")


def test_oversized_music(site, checks, rounds=3):
    """music.mp3 of 600 MB (the real one followed by zeros), with its length
    and without, and an endless stream: the page leaves it out, plays
    without sound and says so, and holds no more memory than the clean page
    plus 16 MiB. Visited in turns, each judged by its least visit."""
    print("music of 600 MB and endless:")
    hows = ("the clean page", "600 MB, length announced", "600 MB, no length announced", "an endless stream")
    with site_copy(site) as copy, contextlib.ExitStack() as servers:
        os.truncate(os.path.join(copy, "music.mp3"), OVERSIZED_BYTES)
        bases = [servers.enter_context(serve(site)),
                 servers.enter_context(serve(copy)),
                 servers.enter_context(serve(copy, unannounced_music=True)),
                 servers.enter_context(serve(site, endless_music=True))]
        visits = {how: [] for how in hows}
        for _ in range(rounds):
            for how, base in zip(hows, bases):
                visits[how].append(visit_measuring_memory(base))
    least = {how: min(v[0] for v in visits[how]) for how in hows}
    clean = least[hows[0]]
    _, state, _, _, music = visits[hows[0]][-1]
    checks.check(state == "playing" and "music 100 %" in music, "the clean page takes its music and plays",
                 f"{state}, {music!r}")
    for how in hows[1:]:
        peak = least[how]
        _, state, _, _, music = visits[how][-1]
        print(f"  {how}: the page adds {peak / MIB:.0f} MiB to the browser, the clean page "
              f"{clean / MIB:.0f} MiB (least of {rounds} visits each, in turns; all: "
              f"{', '.join(f'{v[0] / MIB:.0f}' for v in visits[how])} against "
              f"{', '.join(f'{v[0] / MIB:.0f}' for v in visits[hows[0]])})")
        checks.check(state == "playing" and "too large" in music and "without sound" in music,
                     f"{how}: left out, the demo plays without sound and says so", f"{state}, {music!r}")
        checks.check(peak <= clean + OVERSIZED_ALLOWANCE, f"{how}: no more than the clean page plus 16 MiB",
                     f"{peak / MIB:.0f} MiB against {clean / MIB:.0f} MiB")


def stored_bound(limit):
    """The most bytes a run of `limit` unpacked bytes may be stored in."""
    return limit + limit // 2 + 4096


def largest_archive(run_dir):
    """What the demo can read of an archive, worked out here on its own
    terms: the 12-byte header; the directory (filter code and length word,
    at most 64 KiB unpacked); each picture of data/pictures.txt (length
    word, at most a screen-sized picture: 8-byte header, 768-byte palette,
    240 x 320 indices); the tunnel table, as large as the real one; and the
    8-byte trailer."""
    with open(PICTURE_LIST) as listed:
        pictures = [line for line in listed if line.split() and not line.startswith("#")]
    table = os.path.getsize(os.path.join(run_dir, "data", "precalctube.dat"))
    return (12 + 4 + 4 + stored_bound(64 * 1024) + len(pictures) * (4 + stored_bound(8 + 768 + 240 * 320))
            + 4 + stored_bound(table) + 8)


def test_archive_bound(site, run_dir, checks):
    """An archive exactly as large as the demo can read is kept; one byte
    more is left out; with its length announced and without."""
    print("an archive at the bound and one byte past it:")
    bound = largest_archive(run_dir)
    with site_copy(site) as at, site_copy(site) as past, contextlib.ExitStack() as servers:
        os.truncate(os.path.join(at, "pexavine.dat"), bound)
        os.truncate(os.path.join(past, "pexavine.dat"), bound + 1)
        for size, folder, keeps in ((bound, at, True), (bound + 1, past, False)):
            for unannounced in (False, True):
                base = servers.enter_context(serve(folder, unannounced_archive=unannounced))
                _, state, progress, kept, _ = visit_measuring_memory(base)
                how = "no length announced" if unannounced else "length announced"
                checks.check(kept is keeps and ("too large" in progress) is not keeps,
                             f"{size} bytes, {how}: " + ("kept" if keeps else "left out"),
                             f"archive kept {kept}, {progress!r}")


def startup_figures(site, rounds=3):
    """Benchmark, no check: what a first visit transfers, the time to the
    start screen (first paint, and ready to start) and from the click to the
    first frame, on 127.0.0.1 with the browser's cache off."""
    print(f"start-up on 127.0.0.1, cache off, {rounds} visits (figures, not checks):")
    browser = Browser()
    try:
        browser.call("Network.setCacheDisabled", session=True, cacheDisabled=True)
        with serve(site) as base:
            for visit in range(rounds):
                browser.navigate("about:blank")
                time.sleep(0.5)
                mark = browser.event_mark()
                open_start_screen(browser, base + "index.html")
                paint, ready = browser.evaluate(
                    "[(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,"
                    " window.pexavineTimes.ready]")
                browser.click(*START_POINT)
                browser.wait_for("window.pexavineTimes.firstFrame > 0", 10, "the first frame")
                first = browser.evaluate("window.pexavineTimes.firstFrame - window.pexavineTimes.start")
                urls = {e["requestId"]: e["request"]["url"]
                        for e in browser.events_since(mark, "Network.requestWillBeSent")}
                sizes = {}
                for e in browser.events_since(mark, "Network.loadingFinished"):
                    name = urls.get(e["requestId"], "?").rsplit("/", 1)[-1] or "(page)"
                    sizes[name] = sizes.get(name, 0) + e["encodedDataLength"]
                sizes = {n: b for n, b in sizes.items() if not n.startswith("blob:") and b > 0}
                print(f"  visit {visit + 1}: {sum(sizes.values())} bytes; start screen painted at "
                      f"{paint:.0f} ms, ready at {ready:.0f} ms; click to first frame {first:.0f} ms")
                browser.press_key("a", "KeyA", 65)
                browser.wait_for("window.pexavineState === 'ended'", 10, "the end")
            print("  bytes by file: " + ", ".join(f"{n} {b}" for n, b in sorted(sizes.items())))
    finally:
        browser.close()


def start_screenshots(browser, base, folder):
    """Pictures of the start screen on a desktop and on a phone."""
    for name, width, height, phone in (("web-start.png", 800, 600, False),
                                       ("web-start-phone.png", 390, 844, True)):
        browser.emulate(width, height, phone)
        open_start_screen(browser, base + "index.html")
        picture = browser.call("Page.captureScreenshot", session=True, format="png")
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(base64.b64decode(picture["data"]))
        print(f"wrote {path}")
    browser.emulate(800, 600)
