/*
 * Keeps one static tree of nodes and one static current-folder string. Each path call breaks its
 * path into components, walks down from the root by exact name, and then reads or changes the node
 * it reaches. New entries go in through insert(), which keeps each folder's vector sorted, so
 * listing, indexed access and the search without case simply walk it. No lock guards this shared
 * state, so calls must not overlap.
 */
#include "platform/memory/memory_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/windows_like/ascii_case.h"

namespace kavel::memory {
namespace {

struct Node {
  std::string name;
  bool folder = false;
  Bytes bytes;
  std::vector<std::unique_ptr<Node>> entries;  // a folder's, in listing order
};

Node& root() {
  static Node top{"", true, nullptr, {}};
  return top;
}

// Held as text, not as a node pointer: after remove() takes this folder away nothing dangles, and
// relative paths lead nowhere until it is made again.
std::string& current() {
  static std::string folder = "/";
  return folder;
}

// The components of the absolute form of a path, "." and ".." taken away.
std::vector<std::string> componentsOf(std::string_view path) {
  std::vector<std::string> parts;
  // Both runs append to the same parts, so ".." in a relative path can climb out of the current
  // folder: "../c" from "/a/b" gives a, c. At the root ".." has nothing to take away.
  const auto take = [&parts](std::string_view all) {
    std::size_t start = 0;
    // start may equal the size (empty text or a trailing separator); that last round sees an empty
    // part and drops it.
    while (start <= all.size()) {
      std::size_t end = all.find_first_of("/\\", start);
      if (end == std::string_view::npos) end = all.size();
      const std::string_view part = all.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      start = end + 1;
    }
  };
  // An empty path counts as relative and so names the current folder.
  if (path.empty() || (path[0] != '/' && path[0] != '\\')) take(current());
  take(path);
  return parts;
}

Node* entryNamed(Node& folder, std::string_view name) {
  for (const auto& entry : folder.entries)
    if (entry->name == name) return entry.get();
  return nullptr;
}

// The node of the path, or null; with `parentOnly` the folder the last component lies in.
Node* find(const std::vector<std::string>& parts, bool parentOnly = false) {
  Node* node = &root();
  // For a, b, c the parent walk takes two steps and stops at b. That node may be a file, so
  // callers check its folder flag themselves.
  const std::size_t count = parentOnly ? (parts.empty() ? 0 : parts.size() - 1) : parts.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!node->folder) return nullptr;
    node = entryNamed(*node, parts[i]);
    if (node == nullptr) return nullptr;
  }
  return node;
}

Node* findFolder(std::string_view path) {
  Node* node = find(componentsOf(path));
  return node != nullptr && node->folder ? node : nullptr;
}

// The caller has already made sure the name is not taken. The returned reference is to the heap
// node, so it stays valid when the vector later moves its pointers.
Node& insert(Node& folder, std::unique_ptr<Node> entry) {
  const auto at = std::lower_bound(folder.entries.begin(), folder.entries.end(), entry->name,
                                   [](const std::unique_ptr<Node>& a, const std::string& name) {
                                     return portable::listedBefore(a->name, name);
                                   });
  return **folder.entries.insert(at, std::move(entry));
}

}  // namespace

std::string absolute(std::string_view path) {
  std::string out;
  for (const std::string& part : componentsOf(path)) out.append("/").append(part);
  // The root has no components, so the loop leaves the text empty.
  return out.empty() ? "/" : out;
}

std::string currentFolder() { return current(); }

bool enterFolder(std::string_view path) {
  if (findFolder(path) == nullptr) return false;
  // The right side is worked out first, while the old current folder still applies to a relative
  // path.
  current() = absolute(path);
  return true;
}

Kind kindOf(std::string_view path) {
  const Node* node = find(componentsOf(path));
  if (node == nullptr) return Kind::Missing;
  return node->folder ? Kind::Folder : Kind::File;
}

bool makeFolder(std::string_view path) {
  const std::vector<std::string> parts = componentsOf(path);
  // No components means the root, which exists already.
  if (parts.empty()) return false;
  Node* parent = find(parts, true);
  if (parent == nullptr || !parent->folder || entryNamed(*parent, parts.back()) != nullptr) return false;
  insert(*parent, std::make_unique<Node>(Node{parts.back(), true, nullptr, {}}));
  return true;
}

bool makeFolders(std::string_view path) {
  Node* node = &root();
  for (const std::string& part : componentsOf(path)) {
    // A file in the way can only be met among entries that were there before, since a folder just
    // made is empty. So a false result has made nothing.
    if (!node->folder) return false;
    Node* next = entryNamed(*node, part);
    node = next != nullptr ? next : &insert(*node, std::make_unique<Node>(Node{part, true, nullptr, {}}));
  }
  return node->folder;
}

bool writeFile(std::string_view path, std::string bytes) {
  const std::vector<std::string> parts = componentsOf(path);
  if (parts.empty()) return false;
  Node* parent = find(parts, true);
  if (parent == nullptr || !parent->folder) return false;
  Bytes content = std::make_shared<const std::string>(std::move(bytes));
  if (Node* existing = entryNamed(*parent, parts.back())) {
    if (existing->folder) return false;
    // The pointer is swapped and the old string left untouched, because readers may still hold it
    // from readFile().
    existing->bytes = std::move(content);
    return true;
  }
  insert(*parent, std::make_unique<Node>(Node{parts.back(), false, std::move(content), {}}));
  return true;
}

Bytes readFile(std::string_view path) {
  const Node* node = find(componentsOf(path));
  // An empty file gives a non-null pointer to an empty string, so null cannot be mistaken for it.
  return node != nullptr && !node->folder ? node->bytes : nullptr;
}

bool remove(std::string_view path) {
  const std::vector<std::string> parts = componentsOf(path);
  if (parts.empty()) return false;
  Node* parent = find(parts, true);
  if (parent == nullptr || !parent->folder) return false;
  const auto at = std::find_if(parent->entries.begin(), parent->entries.end(),
                               [&](const std::unique_ptr<Node>& entry) { return entry->name == parts.back(); });
  if (at == parent->entries.end()) return false;
  // Erasing the owning pointer frees the whole subtree; bytes a reader still holds live on through
  // their own reference.
  parent->entries.erase(at);
  return true;
}

void listFolder(std::string_view path, const std::function<bool(const std::string&, bool)>& visit) {
  const Node* folder = findFolder(path);
  if (folder == nullptr) return;
  // visit must not add or remove entries of this folder, as that would invalidate the running
  // loop.
  for (const auto& entry : folder->entries)
    if (!visit(entry->name, entry->folder)) return;
}

bool entryAt(std::string_view folder, std::size_t index, char* name, std::size_t nameSize) {
  const Node* node = findFolder(folder);
  if (node == nullptr || index >= node->entries.size()) return false;
  const std::string& found = node->entries[index]->name;
  // The terminator needs room too: an eight-byte name fits only from nameSize 9.
  if (found.size() + 1 > nameSize) return false;
  std::memcpy(name, found.c_str(), found.size() + 1);
  return true;
}

bool findWithoutCase(std::string_view folder, std::string_view name, char* found, std::size_t foundSize) {
  const Node* node = findFolder(folder);
  if (node == nullptr) return false;
  // Names equal without case stand together in listing order, the first in byte order first.
  for (const auto& entry : node->entries) {
    if (!portable::equalsWithoutCase(entry->name, name)) continue;
    if (entry->name.size() + 1 > foundSize) return false;
    std::memcpy(found, entry->name.c_str(), entry->name.size() + 1);
    return true;
  }
  return false;
}

void clear() {
  // Only the entries go; the root node itself stays in place.
  root().entries.clear();
  current() = "/";
}

}  // namespace kavel::memory
