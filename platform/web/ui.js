// The page around the program for every visitor: the screen's fit to the viewport, the keypad,
// the system keyboard's text input, Tab out of the screen, the typing hint, the service worker.
'use strict';
(function() {
  var ScreenWidth = 640, ScreenHeight = 480;
  var Padding = 8;            // CSS px around the page's content (main's padding)
  var Gap = 6;                // CSS px between the page's parts (main's gap)
  // CSS px the keypad and the controls need at least beside the screen (three columns of keys);
  // the side column takes whatever else the screen leaves.
  var SideRoom = 160;
  var FillShare = 0.9;        // the share of a portrait width below which the screen is scaled
  var LayoutUnits = 64;       // layout's steps per CSS px
  var LayoutSearch = 256;     // scaled widths tried, in steps of 4 device px, for one layout holds
  var canvas = document.getElementById('screen');
  var main = document.querySelector('main');
  var controls = document.getElementById('controls');
  var keypad = document.getElementById('keypad');
  var keysButton = document.getElementById('keys');
  var typeButton = document.getElementById('type');
  var typing = document.getElementById('typing');
  var statusHint = document.getElementById('statushint');
  var coarse = window.matchMedia('(pointer: coarse)');
  var keypadChosen = false;   // the visitor pressed Keys: the pointer no longer decides
  var scaled = false;

  // The keypad's keys as a real keyboard reports them: the label, KeyboardEvent.key, .code,
  // .keyCode, and whether Shift is down (US layout). The program takes letters in either case.
  var FunctionKeys = [['Esc', 'Escape', 'Escape', 27, false, '', 'Escape']];
  for (var f = 1; f <= 10; f++) FunctionKeys.push(['F' + f, 'F' + f, 'F' + f, 111 + f]);
  var Digits = [];
  for (var d = 1; d <= 10; d++) Digits.push([String(d % 10), String(d % 10), 'Digit' + d % 10, 48 + d % 10]);
  var Letters = [];
  for (var l = 0; l < 26; l++) {
    var letter = String.fromCharCode(65 + l);
    Letters.push([letter, letter.toLowerCase(), 'Key' + letter, 65 + l]);
  }
  var Symbols = [
    ['.', '.', 'Period', 190], ['+', '+', 'Equal', 187, true], ['-', '-', 'Minus', 189],
    ['*', '*', 'Digit8', 56, true], ['/', '/', 'Slash', 191], ['^', '^', 'Digit6', 54, true],
    ['(', '(', 'Digit9', 57, true], [')', ')', 'Digit0', 48, true], ['=', '=', 'Equal', 187],
  ];
  var Editing = [
    ['Space', ' ', 'Space', 32, false, 'wide'], ['Bksp', 'Backspace', 'Backspace', 8, false, 'wide', 'Backspace'],
    ['Enter', 'Enter', 'Enter', 13, false, 'wide'],
    ['\u2190', 'ArrowLeft', 'ArrowLeft', 37, false, '', 'Left'], ['\u2191', 'ArrowUp', 'ArrowUp', 38, false, '', 'Up'],
    ['\u2193', 'ArrowDown', 'ArrowDown', 40, false, '', 'Down'],
    ['\u2192', 'ArrowRight', 'ArrowRight', 39, false, '', 'Right'],
    ['Home', 'Home', 'Home', 36], ['End', 'End', 'End', 35],
    ['PgUp', 'PageUp', 'PageUp', 33, false, '', 'Page Up'], ['PgDn', 'PageDown', 'PageDown', 34, false, '', 'Page Down'],
    ['Ins', 'Insert', 'Insert', 45, false, '', 'Insert'], ['Del', 'Delete', 'Delete', 46, false, '', 'Delete'],
  ];
  var KeypadKeys = FunctionKeys.concat(Digits, Letters, Symbols, Editing);

  // The key a character of typed text is, as a real keyboard gives it (capitals with Shift).
  var keyForCharacter = {};
  KeypadKeys.forEach(function(k) { if (k[1].length === 1) keyForCharacter[k[1]] = k; });
  Letters.forEach(function(k) { keyForCharacter[k[0]] = [k[0], k[0], k[2], k[3], true]; });
  var keyForName = {};
  KeypadKeys.forEach(function(k) { if (k[1].length > 1) keyForName[k[1]] = k; });

  // A key given to the program: dispatched on the canvas, whose keydown handler takes it as a
  // real key, so that its codes, its beep and its place in the link are the keyboard's.
  function pressKey(k, ctrl) {
    var init = {key: k[1], code: k[2], keyCode: k[3], which: k[3], shiftKey: !!k[4], ctrlKey: !!ctrl,
                bubbles: true, cancelable: true};
    canvas.dispatchEvent(new KeyboardEvent('keydown', init));
    canvas.dispatchEvent(new KeyboardEvent('keyup', init));
  }
  // Typed text as keys; a character no key types (beyond ASCII) is dropped, as the keyboard's is.
  function typeText(text) {
    for (var i = 0; i < text.length; i++) {
      var c = text.charAt(i);
      if (c === '\n' || c === '\r') pressKey(keyForName.Enter);
      else if (keyForCharacter[c]) pressKey(keyForCharacter[c]);
      else if (c >= ' ' && c <= '~') pressKey([c, c, '', 0, false]);
    }
  }

  // The keypad's buttons are made when it is first shown: most visitors never see them, and
  // seventy buttons made and styled at the start would delay the first screen.
  function makeKeypad() {
    if (keypad.childNodes.length) return;
    KeypadKeys.forEach(function(k) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = k[0];
      if (k[5]) button.className = k[5];
      if (k[6]) button.setAttribute('aria-label', k[6]);
      // The focus stays where it was (the screen or the text input), as it would for a real key.
      button.addEventListener('mousedown', function(event) { event.preventDefault(); });
      button.addEventListener('click', function() { pressKey(k); });
      keypad.appendChild(button);
    });
  }

  // firstFit: the page is still loading, and the screen is fitted after its first layout (below).
  function showKeypad(shown, firstFit) {
    if (shown) makeKeypad();
    keypad.hidden = !shown;
    keysButton.setAttribute('aria-expanded', shown ? 'true' : 'false');
    if (firstFit) fitAfterLayout();
    else fit();
    showHint();
  }
  keysButton.addEventListener('click', function() {
    keypadChosen = true;
    showKeypad(keypad.hidden);
  });
  coarse.addEventListener('change', function() { if (!keypadChosen) showKeypad(coarse.matches); });

  // The system keyboard: a text input kept empty, whose characters and editing become keys.
  // It is left out of the page until first asked for: a text field's styling is a good part of
  // what the first screen waits for.
  typeButton.addEventListener('click', function() {
    typing.hidden = false;
    typing.focus();
  });
  typing.addEventListener('beforeinput', function(event) {
    var kind = event.inputType;
    if (kind === 'insertText' || kind === 'insertReplacementText') {
      if (event.data) typeText(event.data);
    } else if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
      pressKey(keyForName.Enter);
    } else if (kind === 'deleteContentBackward') {
      pressKey(keyForName.Backspace);
    } else {
      return;  // a composition, which cannot be cancelled: taken when it is committed
    }
    event.preventDefault();
  });
  // A committed composition (or what a keyboard without beforeinput put in) is typed, once.
  function takeTyped() {
    if (!typing.value) return;
    var text = typing.value;
    typing.value = '';
    typeText(text);
  }
  typing.addEventListener('input', function(event) { if (!event.isComposing) takeTyped(); });
  typing.addEventListener('compositionend', takeTyped);
  // Keys without a character (Enter, Escape, the cursor and function keys, F12's screenshot)
  // and Ctrl+letters go on as keys; Ctrl+C and Ctrl+V are the copy and paste below, and Ctrl+J
  // is the browser's (the screen never types it).
  typing.addEventListener('keydown', function(event) {
    var k = keyForName[event.key] || (event.key === 'F12' ? ['F12', 'F12', 'F12', 123] : null);
    var ctrlLetter = event.ctrlKey && !event.altKey && !event.metaKey && /^[a-zA-Z]$/.test(event.key);
    if (ctrlLetter && !/^[cvjCVJ]$/.test(event.key)) k = [event.key, event.key, event.code, event.keyCode];
    else if (!k || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    pressKey(k, ctrlLetter);
  });
  // Copy and paste reach the screen's own handlers, with their rules (the first line, its limit).
  typing.addEventListener('paste', function(event) {
    event.preventDefault();
    var data = new DataTransfer();
    data.setData('text/plain', event.clipboardData.getData('text'));
    canvas.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  typing.addEventListener('copy', function(event) {
    event.preventDefault();
    pressKey(['C', 'c', 'KeyC', 67], true);  // Ctrl+C, which makes the screen's text ready
    var data = new DataTransfer();
    canvas.dispatchEvent(new ClipboardEvent('copy', {clipboardData: data, bubbles: true, cancelable: true}));
    event.clipboardData.setData('text/plain', data.getData('text/plain'));
  });

  // Tab and Shift+Tab leave the screen as they leave any part of a page; no field takes Tab.
  window.addEventListener('keydown', function(event) {
    if (event.target === canvas && event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.stopPropagation();
    }
  }, true);

  // A click on the page's background gives the screen the keys again.
  document.addEventListener('click', function(event) {
    if (document.body.dataset.state === 'ended') return;
    if (event.target.closest('button, select, input, a, canvas, pre, #notice')) return;
    canvas.focus();
  });

  // The status line's tail: "scaled", and how to type when the keys would go nowhere.
  function showHint() {
    var parts = [];
    if (scaled) parts.push('scaled');
    var focused = document.activeElement === canvas || document.activeElement === typing;
    if (!focused && document.body.dataset.state !== 'ended') {
      if (!coarse.matches) parts.push('click the screen or Tab to it to type');
      else if (keypad.hidden) parts.push('tap Keys or Type to type');
    }
    var text = parts.length ? '   ' + parts.join('   ') : '';
    if (statusHint.textContent !== text) statusHint.textContent = text;
  }
  document.addEventListener('focusin', showHint);
  document.addEventListener('focusout', function() { setTimeout(showHint, 0); });
  new MutationObserver(showHint).observe(document.body, {attributes: true, attributeFilter: ['data-state']});

  // The height of what stays in view with the screen: every part of the page in its flow but
  // the screen, the keypad (under the screen it may scroll), the closing notice and the dump.
  function reservedHeight(parent) {
    var total = 0;
    Array.prototype.forEach.call(parent.children, function(child) {
      if (child === canvas || child === keypad || child.hidden || child.offsetHeight === 0) return;
      if (child.id === 'ended' || child.id === 'vexaplot-dump' || child.tagName === 'SCRIPT') return;
      var position = getComputedStyle(child).position;
      if (position === 'absolute' || position === 'fixed') return;
      total += (child === controls ? reservedHeight(controls) : child.offsetHeight) + Gap;
    });
    return total;
  }

  // The widest scaled screen of at most quarters * 4 device pixels, four to three, whose CSS size
  // layout holds exactly (it counts 1/64 px): an inexact one would be drawn a pixel narrower,
  // resampled unevenly.
  function scaledWidth(quarters, ratio) {
    var most = Math.max(Math.floor(quarters), 1);
    for (var q = most; q > 0 && q > most - LayoutSearch; q--) {
      var css = q * 4 / ratio * LayoutUnits;
      if (Math.abs(css - Math.round(css)) < 1e-6 && Math.abs(css * 3 / 4 - Math.round(css * 3 / 4)) < 1e-6) return q * 4;
    }
    return most * 4;
  }

  // The screen at the largest whole zoom of device pixels that fits the visual viewport, so that
  // every screen pixel is a square of whole device pixels. Where that fills less than 90 % of a
  // portrait width (a phone), or nothing whole fits, it is scaled to the room, nearest-neighbour,
  // to a whole number of device pixels. With the keypad shown in landscape it sits beside.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    // The visible part of the page, at the page's own scale: the on-screen keyboard and the
    // browser's bars take their room, a pinch zoom does not shrink the screen it magnifies.
    var view = window.visualViewport;
    var width = view ? view.width * view.scale : window.innerWidth;
    var height = view ? view.height * view.scale : window.innerHeight;
    // In landscape the keypad goes beside the screen, and so do the controls alone where that
    // gives a larger zoom (a phone on its side has little height under the screen).
    var room = function(beside) {
      var roomWidth = width - 2 * Padding - (beside ? SideRoom + Gap : 0);
      var roomHeight = height - 2 * Padding - (beside ? 0 : reservedHeight(main));
      var zoom = Math.floor(Math.min(roomWidth * ratio / ScreenWidth, roomHeight * ratio / ScreenHeight));
      return {width: roomWidth, height: roomHeight, zoom: zoom};
    };
    var below = room(false), beside = room(true);
    var side = width > height && (!keypad.hidden || beside.zoom > below.zoom);
    document.body.classList.toggle('side', side);
    // Beside the screen, the keypad scrolls within the viewport's height.
    controls.style.maxHeight = side ? height - 2 * Padding + 'px' : '';
    var roomWidth = side ? beside.width : below.width, roomHeight = side ? beside.height : below.height;
    var zoom = side ? beside.zoom : below.zoom;
    var deviceWidth = ScreenWidth * zoom;
    var portrait = height > width;
    scaled = zoom < 1 || (portrait && deviceWidth / ratio < FillShare * width);
    if (scaled) deviceWidth = scaledWidth(Math.min(roomWidth * ratio / 4, roomHeight * ratio / 3), ratio);
    // At some ratios the sizes layout holds come in steps of up to 32 CSS px (8 device px in 21
    // at 2.625), and the page's side padding can then cost the share of the width: the screen
    // takes the padding too.
    var edgeToEdge = scaled && portrait && deviceWidth / ratio < FillShare * width;
    if (edgeToEdge) deviceWidth = scaledWidth(Math.min(width * ratio / 4, roomHeight * ratio / 3), ratio);
    main.style.paddingLeft = main.style.paddingRight = edgeToEdge ? '0' : '';
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceWidth * 3 / 4 / ratio + 'px';
    showHint();
  }

  // The ratio changes without a resize when the window goes to another screen: the query on the
  // ratio of the moment answers once, and is asked again for the new one.
  function watchRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function changed() {
      query.removeEventListener('change', changed);
      fit();
      watchRatio();
    });
  }
  // The first fit is made when the page is first laid out, before that layout is painted: the
  // first frame shows the screen at its size, and no layout is forced while the page loads, which
  // would hold up the program's start.
  function fitAfterLayout() {
    if (!window.ResizeObserver) {
      fit();
      return;
    }
    var observer = new ResizeObserver(function() {
      observer.disconnect();
      fit();
    });
    observer.observe(main);
  }
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  watchRatio();
  showKeypad(coarse.matches, true);

  // What the first screen does not need waits until the program first waits for a key (or has
  // ended), so that none of it runs beside the start-up: the manifest, whose icons the browser
  // fetches and decodes on the page's own thread once it is linked, and the registration of the
  // worker that keeps the page's files for offline use.
  var extrasAdded = false;
  function addExtras() {
    var state = document.body.dataset.state;
    if (extrasAdded || (state !== 'idle' && state !== 'ended')) return;
    extrasAdded = true;
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(function(error) {
        console.warn('offline use is not available: ' + error);
      });
    }
  }
  new MutationObserver(addExtras).observe(document.body, {attributes: true, attributeFilter: ['data-state']});
  addExtras();
})();
