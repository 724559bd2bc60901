/*
 * Finds a loaded module's two exported data symbols, gathers its gauges into a table and prints
 * them. The table keeps pointers into the module's own memory, and the printing follows them, so
 * the module must stay loaded while either is in use. Each walk over one of the module's arrays
 * ends at its end mark or at a fixed limit, whichever comes first.
 */
#include "sim/load/gauge_table.h"

#include <string>

#include "sim/load/module_loader.h"
#include "sim/load/panel_rules.h"

namespace kavelsim {
namespace {

constexpr char kLinkageSymbol[] = "Linkage";
constexpr char kImportTableSymbol[] = "ImportTable";
constexpr int kMostImportEntries = 256;
// Bounds the recursion when a child list leads back to one of its ancestors.
constexpr int kDeepestListedElement = 64;
constexpr int kMostListedChildren = 4096;

// Eight digits with leading zeros, highest first: 0x2F prints as 0x0000002F.
std::string hex32(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
  return text;
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// Prints an element before its children, depth first; the root is indented by 2 spaces, its
// children by 4.
void printElement(std::ostream& out, const ElementHeader* element, int depth) {
  if (element == nullptr || depth > kDeepestListedElement) return;
  const std::string indent(static_cast<std::size_t>(2 + 2 * depth), ' ');
  out << indent << "element ";
  if (element->kind == KAVEL_ELEMENT_STATIC_IMAGE) {
    out << "static";
  } else if (element->kind == KAVEL_ELEMENT_ICON) {
    out << "icon";
  } else {
    out << "kind " << element->kind;
  }
  out << " bitmap " << element->resourceId << " at " << element->x << " " << element->y << " flags "
      << element->drawFlags;
  if (element->kind == KAVEL_ELEMENT_ICON) {
    // Only the icon kind says that this header begins an IconElement, so the cast must stay behind
    // the test.
    const auto* icon = reinterpret_cast<const IconElement*>(element);
    out << " mode " << icon->mode << " images " << icon->imageCount << " update " << yesNo(icon->update != nullptr);
  }
  out << "\n";
  if (element->children == nullptr) return;
  for (int i = 0; i < kMostListedChildren && element->children[i] != nullptr; ++i)
    printElement(out, element->children[i], depth + 1);
}

// Null for an unknown kind, which makes printAreas print the number instead.
const char* areaKind(std::uint32_t kind) {
  switch (kind) {
    case KAVEL_MOUSE_PARENT: return "parent";
    case KAVEL_MOUSE_CHILD: return "child";
    case KAVEL_MOUSE_PARENT_END: return "parent-end";
    case KAVEL_MOUSE_LIST_END: return "end";
    default: return nullptr;
  }
}

void printAreas(std::ostream& out, const MouseArea* areas) {
  if (areas == nullptr) {
    out << "  areas none\n";
    return;
  }
  for (int i = 0; i < kMostMouseAreas; ++i) {
    const MouseArea& area = areas[i];
    const char* kind = areaKind(area.kind);
    out << "  area ";
    if (kind != nullptr) {
      out << kind;
    } else {
      out << "kind " << area.kind;
    }
    out << " " << area.left << " " << area.top << " " << area.right << " " << area.bottom << " cursor "
        << area.cursor << " help " << area.helpId << " click " << hex32(area.clickFlags) << " event " << area.eventId
        << " handler " << yesNo(area.handler != nullptr) << " data " << area.data << "\n";
    // Tested after printing, so the end entry is listed too.
    if (area.kind == KAVEL_MOUSE_LIST_END) break;
  }
}

}  // namespace

// The first match in table order. The pointer leads into `gauges` and lasts only as long as that
// vector is left unchanged.
const GaugeEntry* ModuleTable::gauge(const std::string& name) const {
  for (const GaugeEntry& entry : gauges)
    if (entry.name == name) return &entry;
  return nullptr;
}

// Sets `error` only on failure. A null gauge list is no failure: it gives a table without gauges.
std::optional<ModuleTable> readModuleTable(const LoadedModule& module, std::string& error) {
  ModuleTable table;
  table.linkage = static_cast<GaugeModule*>(module.dataSymbol(kLinkageSymbol));
  if (table.linkage == nullptr) {
    error = module.path() + ": missing export '" + kLinkageSymbol + "'";
    return std::nullopt;
  }
  auto* imports = static_cast<ImportEntry*>(module.dataSymbol(kImportTableSymbol));
  if (imports == nullptr) {
    error = module.path() + ": missing export '" + kImportTableSymbol + "'";
    return std::nullopt;
  }
  // An id of 0 ends the import table. The entry's address is kept, not a copy, so that the caller
  // reaches the module's own entry.
  for (int i = 0; i < kMostImportEntries && imports[i].id != 0; ++i) {
    if (imports[i].id == KAVEL_PANEL_SERVICES_ID) {
      table.panelServicesEntry = &imports[i];
      break;
    }
  }
  if (table.panelServicesEntry == nullptr) {
    error = module.path() + ": '" + kImportTableSymbol + "' has no entry 0xF for the panel services";
    return std::nullopt;
  }
  if (table.linkage->gauges != nullptr) {
    for (int i = 0; i < kMostGauges && table.linkage->gauges[i] != nullptr; ++i) {
      GaugeHeader* header = table.linkage->gauges[i];
      // A std::string cannot be built from a null pointer, so a gauge without a name gets an empty
      // one.
      table.gauges.push_back(GaugeEntry{header->name != nullptr ? header->name : "", header});
    }
  }
  return table;
}

void printGaugeTable(std::ostream& out, const ModuleTable& table) {
  for (const GaugeEntry& entry : table.gauges) {
    const GaugeHeader& header = *entry.header;
    out << "gauge " << entry.name << "\n";
    out << "  version " << header.headerVersion << "\n";
    out << "  size " << header.sizeMillimetres << "\n";
    out << "  callback " << yesNo(header.callback != nullptr) << "\n";
    // Only the first element of the list is taken as the root; the others are reached through its
    // children or not at all.
    const ElementHeader* root = header.elementList != nullptr ? header.elementList[0] : nullptr;
    if (root == nullptr) {
      out << "  elements none\n";
    } else {
      printElement(out, root, 0);
    }
    printAreas(out, header.mouseAreas);
  }
}

}  // namespace kavelsim
