// The page around the game: its command line from the address, the data directory in IndexedDB, the
// first tap's sound, fullscreen and landscape, and the service worker for offline visits.
//   index.html                         the game in the page
//   index.html?args=--headless+--autoplay+--seed+7    any command line (tests, benches)
//   index.html?scene=2_GamePlay&level=3                 the window started in a scene (testers, benches)
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const args = params.has('args') ? params.get('args').split(' ').filter(Boolean) : [];
  const windowed = !args.some(a => ['--headless', '--scenario', '--screenshot', '--help', '--version'].includes(a));
  if (windowed && !args.includes('--size'))
    args.push('--size', Math.max(window.innerWidth, 1) + 'x' + Math.max(window.innerHeight, 1));
  const dataRoot = '/persist';
  const status = document.getElementById('status');
  let syncing = false, again = false, storageOk = true;

  // The data directory's files and their times: what a commit changes.
  let lastState = '';
  function dataState(dir) {
    let state = '';
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name, st = FS.stat(path);
      state += FS.isDir(st.mode) ? dataState(path) : path + ':' + st.mtime.getTime() + ':' + st.size + ';';
    }
    return state;
  }
  // Writes the data directory to IndexedDB when a file in it changed; called after every frame (so
  // after every commit of the store and the analytics queue), it runs one sync at a time and another
  // right after when a frame changed something during one.
  function persist() {
    if (!storageOk) return;
    const state = dataState(dataRoot);
    if (state === lastState) return;
    lastState = state;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, err => {
      syncing = false;
      if (err) refuse('could not write: ' + err);
      if (again) { again = false; persist(); }
    });
  }
  // The browser refused the storage (private mode, a quota): the game logs the line once and calls
  // showStorageNotice; a run without the page's loop (headless) or one already over has it in the console.
  function refuse(why) {
    if (!storageOk) return;
    storageOk = false;
    Module.storageRefused = 'Storage: the browser refuses to keep the data directory (' + why +
      '); playing on, but progress will not be saved';
    if (!windowed || window.krExitCode !== undefined) console.warn(Module.storageRefused);
  }
  // The player's notice, over the game for a few seconds and never in the way of a touch.
  function showStorageNotice() {
    const notice = document.getElementById('notice');
    notice.textContent = 'Progress will not be saved: this browser refuses storage.';
    notice.classList.add('shown');
    setTimeout(() => notice.classList.remove('shown'), 8000);
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: text => console.log(text),
    printErr: text => console.error(text),
    persist,
    showStorageNotice,
    startScene: windowed ? params.get('scene') || undefined : undefined,
    startLevel: windowed ? params.get('level') || undefined : undefined,
    preRun: [() => {
      ENV.XDG_DATA_HOME = dataRoot;
      FS.mkdir(dataRoot);
      try { FS.mount(IDBFS, {}, dataRoot); } catch (e) { refuse(String(e)); return; }
      addRunDependency('idbfs');
      FS.syncfs(true, err => {
        if (err) refuse('could not read: ' + err);
        removeRunDependency('idbfs');
      });
      // Files the command line names (a scenario script), copied from the site into the same path.
      for (const file of params.getAll('file')) {
        if (!/^[\w./-]+$/.test(file) || file.includes('..')) { console.error('refused file ' + file); continue; }
        addRunDependency('file ' + file);
        fetch(file).then(r => r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))).then(bytes => {
          FS.mkdirTree('/' + file.replace(/\/[^/]*$/, ''));
          FS.writeFile('/' + file, new Uint8Array(bytes));
        }).catch(e => console.error('cannot load ' + file + ': ' + e.message))
          .finally(() => removeRunDependency('file ' + file));
      }
    }],
    onRuntimeInitialized: () => { status.style.display = 'none'; },
    // The scene on screen, and when each first showed (ms since the navigation began), for tests and benches.
    onScene: name => {
      window.krScene = name;
      (window.krSceneAt ||= {})[name] ??= performance.now();
      document.title = 'Kennel Run';
    },
    // A run that ends (autopilot, scenario) writes its data directory out before saying it is done.
    onExit: code => {
      window.krExitCode = code;
      if (!storageOk) { window.krSynced = true; return; }
      FS.syncfs(false, err => { if (err) refuse('could not write: ' + err); window.krSynced = true; });
    },
  };
  window.addEventListener('error', e => { status.textContent = 'The game stopped: ' + e.message; status.style.display = 'flex'; });

  // Browsers start sound only after a gesture; the first tap or key resumes the audio SDL opened, and
  // asks for fullscreen and a landscape lock where the browser allows them.
  function firstGesture() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
    if (windowed && matchMedia('(pointer: coarse)').matches && document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().then(() => screen.orientation && screen.orientation.lock &&
        screen.orientation.lock('landscape').catch(() => {})).catch(() => {});
  }
  for (const type of ['touchstart', 'pointerdown', 'keydown'])
    window.addEventListener(type, firstGesture, { capture: true, passive: true });

  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('No offline copy: ' + e.message));
})();
