// The browser's data folder: $XDG_DATA_HOME is /player, a folder on IndexedDB (IDBFS), filled from
// IndexedDB before the game starts (the run waits for it), so nothing reads a folder that is not
// there yet. What changed is written back a short while after the latest change the game reports
// (a store commit) and at once when the page is hidden (a switched tab, a closed one, a phone
// locked). Under node the data folder is a real one (--data-dir), so none of this applies.
(function () {
  if (typeof process === 'object' && process.versions && process.versions.node) return;
  if (typeof window === 'undefined') return; // a pthread's worker: the page's thread owns the folder
  var root = '/player';
  var settleMs = 500;
  var timer = null;
  var syncing = false;
  var again = false;
  // IDBFS lists the folder, then reads each changed file after IndexedDB answers; a file the game
  // renamed or deleted in between (an atomic write's temporary, SQLite's journal) fails that pass
  // with "FS error". The next pass lists the folder anew, so a few are tried before it counts.
  var vanishedRetries = 3;
  function vanished(err) {
    return err instanceof FS.ErrnoError && err.errno === (typeof ERRNO_CODES !== 'undefined' ? ERRNO_CODES.ENOENT : 44);
  }
  function syncOut(retriesLeft) {
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (syncing) { again = true; return; }
    syncing = true;
    if (retriesLeft === undefined) retriesLeft = vanishedRetries;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && vanished(err) && retriesLeft > 0) { syncOut(retriesLeft - 1); return; }
      if (err) console.error('stuntline: the data folder could not be written to IndexedDB: ' + err + (err.errno !== undefined ? ' (errno ' + err.errno + ')' : ''));
      if (again) { again = false; syncOut(); }
    });
  }
  Module['stuntlineDataFolderChanged'] = function () {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () { syncOut(); }, settleMs);
  };
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    ENV['XDG_DATA_HOME'] = root;
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    addRunDependency('stuntline-data-folder');
    FS.syncfs(true, function (err) {
      if (err) console.error('stuntline: the data folder could not be read from IndexedDB: ' + err);
      removeRunDependency('stuntline-data-folder');
    });
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') syncOut();
  });
  window.addEventListener('pagehide', function () { syncOut(); });
})();
