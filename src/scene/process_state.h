#pragma once
// What the game keeps for the whole process rather than for one scene: the persistent
// managers' instances, the run's flags that outlive a reload, the player's settings, the
// language and its override, the guided puff's flag, the sound volumes and the command
// line's choices for the pilot. A scene reload keeps all of it; a new launch starts from the
// values ResetProcessState gives. Tests, the screenshot tool and the balance report's workers
// call it to start as a new launch does, so a field added to the process's state gets its
// fresh value in process_state.cpp and nowhere else.
namespace scene {

void ResetProcessState();

} // namespace scene
