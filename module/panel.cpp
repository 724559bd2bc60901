/*
 * Passes the logic's reads, writes and key events to the host through the table in ImportTable.
 * Each function fetches the table anew; while it is null, named variables read 0.0, windows count
 * as hidden and requests are dropped.
 */
#include "module/panel.h"

#include "module/linkage.h"
#include "module/numeric.h"

namespace kavel {

const HostPanelServices* panelServices() {
  return static_cast<const HostPanelServices*>(ImportTable.entries[0].table);
}

double readVariable(const char* name) {
  const HostPanelServices* host = panelServices();
  if (host == nullptr) return 0.0;
  return host->getNamedVariableValue(host->checkNamedVariable(name));
}

// Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
std::int32_t readVariableInt(const char* name) { return truncateToInt32(readVariable(name)); }

void writeVariable(const char* name, double value) {
  const HostPanelServices* host = panelServices();
  if (host == nullptr) return;
  host->setNamedVariableValue(host->checkNamedVariable(name), value);
}

void createVariable(const char* name, double value) {
  const HostPanelServices* host = panelServices();
  if (host == nullptr) return;
  // Registers the name where writeVariable only looks it up, so the name need not exist yet.
  host->setNamedVariableValue(host->registerNamedVariable(name), value);
}

double refreshToken(TokenVariable& record) {
  const HostPanelServices* host = panelServices();
  // Without a host the record keeps its earlier value, which is returned.
  if (host != nullptr) host->lookupTokenVariable(&record);
  return record.value;
}

void sendKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  const HostPanelServices* host = panelServices();
  if (host != nullptr) host->triggerKeyEvent(eventId, value);
}

bool isPanelWindowShown(std::uint32_t windowId) {
  const HostPanelServices* host = panelServices();
  return host != nullptr && host->isPanelWindowVisible(windowId) != 0;
}

void closePanelWindow(std::uint32_t windowId) {
  const HostPanelServices* host = panelServices();
  if (host != nullptr) host->closePanelWindow(windowId);
}

}  // namespace kavel
