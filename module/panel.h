// The host's panel services as the logic uses them. Named variables are looked up by name at every
// use: the module keeps no ids, so a gauge of the panel may create a name at any time.
#ifndef KAVEL_MODULE_PANEL_H
#define KAVEL_MODULE_PANEL_H

#include <cstdint>

#include "module/gauge_abi.h"

namespace kavel {

// The services table the host put into ImportTable, or null before it did.
const HostPanelServices* panelServices();

// Look-up and get: the value as the host holds it.
double readVariable(const char* name);
// The value truncated toward zero to 32 bits, as every whole-number test of the logic takes it.
std::int32_t readVariableInt(const char* name);
// Look-up and set.
void writeVariable(const char* name, double value);
// Registration and set: only the cockpit state loader creates variables.
void createVariable(const char* name, double value);

// Refreshes the record and returns its value.
double refreshToken(TokenVariable& record);

void sendKeyEvent(std::uint32_t eventId, std::uint32_t value = 0);

bool isPanelWindowShown(std::uint32_t windowId);
void closePanelWindow(std::uint32_t windowId);

}  // namespace kavel

#endif
