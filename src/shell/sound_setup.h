#pragma once
// Builds the launch's sound manager into a scene (the start-up scene's builder calls it):
//
//   "SoundManager"   SoundManager, with the six synthesised effect clips
//     "bgAudioSource"      AudioSource: the music loop; loops, and plays whenever it is enabled
//     "soundsAudioSource"  AudioSource: the one-shot effects
//
// The manager is the object's first component, so when the scene is loaded again its copy asks
// for its object to go before either source wakes: the copy never sounds. Sound reaches the
// player only when the app has attached an AudioListener to the engine. Meant for a scene
// builder; into a scene already running, the manager is created at once.

namespace stuntline {

class Scene;
class SceneObject;

SceneObject& buildSoundManager(Scene& scene);

} // namespace stuntline
