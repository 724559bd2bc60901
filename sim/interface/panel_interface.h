// The panel interface reference, made from the module's catalogue, the recordings' table and the
// notes of panel_interface_data.h: what the panel's other gauges must create, read and write, what
// the module gives back, the Kavel.ini keys, the key events and the recordings. Also the two kinds of
// file a simulator folder needs from it: Kavel.ini with its defaults, and the list of recordings of a
// folder.
#ifndef KAVELSIM_PANEL_INTERFACE_H
#define KAVELSIM_PANEL_INTERFACE_H

#include <ostream>
#include <string>
#include <vector>

namespace kavelsim {

// The reference, in Markdown (docs/panel-interface.md holds a copy).
void printPanelInterface(std::ostream& out);

// Kavel.ini as the module would write it from its defaults, with no saved stamp.
void printDefaultStateFile(std::ostream& out);

// The recording folders under gauges\Kavel_cfg\, and the list of the files one of them must hold.
const std::vector<std::string>& recordingFolders();
// False for a folder that is not one of them.
bool printRecordingList(std::ostream& out, const std::string& folder);

}  // namespace kavelsim

#endif
