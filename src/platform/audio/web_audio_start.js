// A browser starts a page's Web Audio suspended until the player touches, clicks or presses a key.
// SDL's audio (SDL_mixer's device) makes its AudioContext when the game opens the device, after the
// first frame; from then on, every gesture resumes it until it runs.
(function () {
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  var kinds = ['touchend', 'mouseup', 'pointerup', 'keydown'];
  function resume() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    if (context.state === 'running') kinds.forEach(function (k) { document.removeEventListener(k, resume, true); });
  }
  kinds.forEach(function (k) { document.addEventListener(k, resume, true); });
})();
