#pragma once

namespace tarvella {

class Engine;
struct RunData;

// What the script needs of the run's files, found once per run before the
// first script is written: the video items are analysed and the slide shows
// cut into stills, then, unless Cancel stopped that, the audio items are
// measured.
void PrepareScriptData(Engine& engine, RunData& run);

}  // namespace tarvella
