// kavelsim's own needs of the operating system on Windows.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/os.h"
// After windows.h (os.h): the native calls that make a folder below another one's handle.
#include <winternl.h>
#include "sim/os/system.h"

namespace kavelsim {

// Does the same work through the Windows calls: the scratch parent, the read-only memory test,
// binary standard streams, and files and folders. An output path is examined by outputPlace,
// written by createBeside under a temporary name and moved over the target by replace, or written
// directly by openInPlace. Temporary names hold the owner's process id and creation time, from
// which ownerGone tells whether that process still runs. Calls below a folder handle go through
// createBelow to the native interface, which resolves a name against the handle and not the
// current folder. Win32, C runtime and native failures each have their own way into
// std::error_code.
std::filesystem::path scratchFolderParent(std::error_code& error) {
  return std::filesystem::temp_directory_path(error);
}

// A page of an image (a program or DLL) that may only be read, or read and run.
bool inReadOnlyImage(const void* address) {
  MEMORY_BASIC_INFORMATION memory{};
  // VirtualQuery returns the number of bytes it filled in, and 0 when it fails.
  if (VirtualQuery(address, &memory, sizeof memory) != sizeof memory) return false;
  // The low byte holds the basic protection; modifiers such as PAGE_GUARD (0x100) lie above it.
  // 0x102 is thus compared as 0x02, PAGE_READONLY.
  const DWORD protect = memory.Protect & 0xFFu;
  // MEM_IMAGE leaves out the heap, stacks and mapped data files. An image's writable data is left
  // out by its protection, which is PAGE_READWRITE or PAGE_WRITECOPY.
  return memory.State == MEM_COMMIT && memory.Type == MEM_IMAGE &&
         (protect == PAGE_READONLY || protect == PAGE_EXECUTE_READ);
}

void useBinaryStandardOutput() {
  // In text mode the C runtime would write every line feed as a carriage return and a line feed,
  // which changes the bytes of piped output.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Windows has no file size signal: a write past a quota fails by itself.
void failWritesPastTheSizeLimit() {}

namespace os {
namespace {

constexpr int kNameAttempts = 100;
// Lets others go on reading, writing, renaming or deleting what is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// SYNCHRONIZE is required by the synchronous mode in which createBelow opens its handles.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE;
constexpr char kOwnerSpace[] = "w";  // Windows process ids, unlike another system's
// WriteFile counts in 32 bits, so longer data is written in pieces of at most 1 GiB.
constexpr DWORD kLongestWrite = 1u << 30;

// Raised on every attempt, so a retry or another thread gets a different name.
std::atomic<unsigned> temporaryCount{0};

std::error_code systemError(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
std::error_code lastError() { return systemError(GetLastError()); }
// Native status codes are turned into Win32 codes first, because the system category knows only
// those.
std::error_code ntError(NTSTATUS status) { return systemError(RtlNtStatusToDosError(status)); }

// Ownership moves from handle to descriptor to stream, and each failure closes what was reached.
// An invalid handle is accepted, so that CreateFileA's result can be passed in while its last
// error is still fresh.
std::FILE* streamOf(HANDLE handle, int flags, const char* mode, std::error_code& error) {
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastError();
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) {
    error = std::error_code(errno, std::generic_category());
    // The descriptor owns the handle by now: _close closes both, and a CloseHandle as well would
    // close it twice.
    _close(fd);
  }
  return file;
}

bool absent(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A path too long for the ANSI calls (MAX_PATH), in the form the wide calls take at any length: whole,
// with backslashes, after "\\?\". Read in the ANSI code page, as the ANSI calls read it.
std::wstring longPath(const std::string& path) {
  // The first call only measures. As the length is passed in, no terminating null is counted or
  // written.
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // The measured size counts the terminating null, the written length does not: "C:\a" needs 5 and
  // writes 4. A result that does not fit, as when the current folder changed between the calls,
  // leaves the path as it was given.
  if (written == 0 || written >= size) return wide;
  full.resize(written);
  if (full.rfind(LR"(\\?\)", 0) == 0) return full;
  // A network path gives up its two leading backslashes for the UNC form: \\server\share becomes
  // \\?\UNC\server\share.
  if (full.rfind(LR"(\\)", 0) == 0) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

HANDLE openExisting(const std::string& path, DWORD access, DWORD flags) {
  // MAX_PATH (260) counts the terminating null, so 259 characters are the most that the ANSI call
  // takes.
  if (path.size() < MAX_PATH)
    return CreateFileA(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  return CreateFileW(longPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

DWORD attributesOf(const std::string& path) {
  return path.size() < MAX_PATH ? GetFileAttributesA(path.c_str()) : GetFileAttributesW(longPath(path).c_str());
}

// The process's creation time, as a count of 100 ns since 1601; 0 when it cannot be read.
std::uint64_t creationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  // The two halves make one 64-bit count: high 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

bool digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// One component, for NtCreateFile below a folder handle.
struct NtName {
  explicit NtName(const std::filesystem::path& name) : text(name.native()) {
    // UNICODE_STRING counts bytes, not characters: "abc" has length 6.
    const auto bytes = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    unicode = UNICODE_STRING{bytes, bytes, text.data()};
  }
  std::wstring text;
  // Points into text, so an NtName must outlive the call that uses it, and a copy's pointer would
  // still lead to the original's text.
  UNICODE_STRING unicode{};
};

// Opens or creates name below parent, as disposition says. The caller owns the returned handle;
// outcome is set only on success and tells, for one, whether something was created.
HANDLE createBelow(FolderHandle parent, const std::filesystem::path& name, ACCESS_MASK access, ULONG disposition,
                   ULONG options, ULONG_PTR& outcome, std::error_code& error) {
  NtName nt(name);
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &nt.unicode, OBJ_CASE_INSENSITIVE, reinterpret_cast<HANDLE>(parent), nullptr);
  IO_STATUS_BLOCK status{};
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS result = NtCreateFile(&handle, access, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, kShareAll,
                                       disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  // A native status signals failure by being negative; zero and above are success or information.
  if (result < 0) {
    error = ntError(result);
    return INVALID_HANDLE_VALUE;
  }
  outcome = status.Information;
  return handle;
}

}  // namespace

std::FILE* openForReading(const std::string& path, FileProblem& problem, std::error_code& error) {
  const HANDLE handle = openExisting(path, GENERIC_READ, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) {
    // Read before attributesOf, whose own calls may overwrite the last error.
    const DWORD code = GetLastError();
    error = systemError(code);
    const DWORD attributes = attributesOf(path);
    // A folder cannot be opened this way and fails like a forbidden file, so its attributes are
    // asked for to tell the two apart.
    problem = absent(code)                                                                    ? FileProblem::Missing
              : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileProblem::NotRegular
                                                                                                : FileProblem::Unreadable;
    return nullptr;
  }
  // A device (CON, NUL, a serial port) or a pipe is opened without waiting; reading it would wait.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    problem = FileProblem::NotRegular;
    return nullptr;
  }
  problem = FileProblem::None;
  std::FILE* file = streamOf(handle, _O_RDONLY, "rb", error);
  if (file == nullptr) problem = FileProblem::Unreadable;
  return file;
}

OutputPlace outputPlace(const std::string& path) {
  OutputPlace place;
  // Absolute: the file is put in place after kavelsim has changed into the simulator folder.
  std::error_code absolute;
  place.target = std::filesystem::absolute(path, absolute).string();
  if (absolute) {
    place.kind = OutputPlace::Kind::Unusable;
    place.error = absolute;
    return place;
  }
  // Access 0 asks only for information, so a file whose contents may not be read can still be
  // examined. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, which is then refused
  // below with a clear reason.
  const HANDLE handle = CreateFileA(place.target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    place.kind = absent(code) ? OutputPlace::Kind::Absent : OutputPlace::Kind::Unusable;
    // A missing target is no failure: the error stays empty for Absent.
    if (!absent(code)) place.error = systemError(code);
    return place;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    place.kind = OutputPlace::Kind::Other;
  } else if (!GetFileInformationByHandle(handle, &information)) {
    place.kind = OutputPlace::Kind::Unusable;
    place.error = lastError();
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    place.kind = OutputPlace::Kind::Unusable;
    place.error = std::make_error_code(std::errc::is_a_directory);
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    place.kind = OutputPlace::Kind::Unusable;
    place.error = systemError(ERROR_ACCESS_DENIED);
  } else {
    place.kind = OutputPlace::Kind::RegularFile;
  }
  CloseHandle(handle);
  return place;
}

// OPEN_EXISTING creates nothing: a target that has vanished is an error.
std::FILE* openInPlace(const std::string& target, std::error_code& error) {
  return streamOf(CreateFileA(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr),
                  _O_WRONLY, "wb", error);
}

// The unnamed flag has no use here: no mode is carried over from an old file. On failure temporary
// comes back empty.
std::FILE* createBeside(const std::string& target, bool, std::string& temporary, std::error_code& error) {
  const std::filesystem::path path(target);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    // Hidden by its leading dot where that hides, named for the file it will become and for the
    // process that writes it.
    std::string name = ".";
    name.append(path.filename().string()).append(".kavelsim-").append(temporaryOwner());
    name.append("-").append(std::to_string(temporaryCount++)).append(".tmp");
    temporary = (path.parent_path() / name).string();
    // CREATE_NEW refuses a name that exists, so another's file is never overwritten. Share mode 0
    // keeps others from opening the file while it is being written.
    handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Kept because streamOf may fail after the file was made. It has closed the handle by then,
  // without which the unshared file could not be deleted.
  const bool made = handle != INVALID_HANDLE_VALUE;
  std::FILE* file = streamOf(handle, _O_WRONLY, "wb", error);
  if (file == nullptr) {
    if (made) removeFile(temporary);
    temporary.clear();
  }
  return file;
}

bool replace(const std::string& temporary, const std::string& target, std::error_code& error) {
  // The temporary file's stream must be closed first, since its handle shares nothing, not even
  // the right to rename. Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of
  // turning into a copy.
  if (MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  error = lastError();
  return false;
}

void removeFile(const std::string& path) { DeleteFileA(path.c_str()); }

int descriptorOf(std::FILE* file) { return _fileno(file); }

const std::string& temporaryOwner() {
  static const std::string owner = std::string(kOwnerSpace) + "." + std::to_string(GetCurrentProcessId()) + "." +
                                   std::to_string(creationTime(GetCurrentProcess()));
  return owner;
}

// Answers true only when the process is known to have ended or its id has passed to another; a
// malformed owner, this process itself or one that may not be opened gives false.
bool ownerGone(std::string_view owner) {
  // w.PID.START, as temporaryOwner gives it.
  const std::size_t first = owner.find('.');
  const std::size_t second = first == std::string_view::npos ? first : owner.find('.', first + 1);
  if (second == std::string_view::npos || owner.substr(0, first) != kOwnerSpace) return false;
  const std::string pid(owner.substr(first + 1, second - first - 1));
  const std::string start(owner.substr(second + 1));
  // Process ids are 32-bit numbers of at most 10 digits; the limit also keeps std::stoull from
  // throwing on a long run of digits.
  if (!digits(pid) || !digits(start) || owner == temporaryOwner() || pid.size() > 10) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(std::stoull(pid)));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so opening it
  // does not prove that it runs.
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  // A reused process id shows by its creation time, which differs from the one in the name.
  const bool same = std::to_string(creationTime(process)) == start;
  CloseHandle(process);
  return !running || !same;
}

bool isPlainFile(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A reparse point, such as a symbolic link or a junction, is not a plain file even if it leads
  // to one.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

FolderHandle openCurrentFolder(std::error_code& error) {
  const HANDLE handle =
      CreateFileW(L".", kFolderAccess, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastError();
    return kNoFolder;
  }
  return reinterpret_cast<FolderHandle>(handle);
}

FolderHandle openOrMakeFolder(FolderHandle parent, const std::filesystem::path& name, bool& made, std::error_code& error) {
  ULONG_PTR outcome = 0;
  // FILE_OPEN_IF opens or creates in one call, so nobody can step in between. The outcome then
  // tells whether this call made the folder.
  const HANDLE handle = createBelow(parent, name, kFolderAccess, FILE_OPEN_IF, FILE_DIRECTORY_FILE, outcome, error);
  made = handle != INVALID_HANDLE_VALUE && outcome == FILE_CREATED;
  return handle == INVALID_HANDLE_VALUE ? kNoFolder : reinterpret_cast<FolderHandle>(handle);
}

FolderHandle openFolderBelow(FolderHandle parent, const std::filesystem::path& relative, std::error_code& error) {
  ULONG_PTR outcome = 0;
  const HANDLE handle = createBelow(parent, relative, kFolderAccess, FILE_OPEN, FILE_DIRECTORY_FILE, outcome, error);
  return handle == INVALID_HANDLE_VALUE ? kNoFolder : reinterpret_cast<FolderHandle>(handle);
}

// A folder is moved through a handle of its own with the right to delete it, not one that lists it
// (Wine refuses to move a folder through a handle open for listing: a sharing violation).
bool moveFolder(FolderHandle from, const std::filesystem::path& name, FolderHandle, FolderHandle to,
                const std::filesystem::path& newName, std::error_code& error) {
  ULONG_PTR outcome = 0;
  const HANDLE moving = createBelow(from, name, DELETE | SYNCHRONIZE, FILE_OPEN, FILE_DIRECTORY_FILE, outcome, error);
  if (moving == INVALID_HANDLE_VALUE) return false;
  const std::wstring& target = newName.native();
  // The record ends in the name, which runs past the declared one-character array. Called natively:
  // the Win32 call would make the name a whole path again, which a folder handle does not take.
  std::vector<unsigned char> record(sizeof(FILE_RENAME_INFORMATION) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(record.data());
  // An existing newName makes the move fail instead of being replaced.
  rename->ReplaceIfExists = FALSE;
  // The new name counts from this folder's handle, so the move does not depend on the current
  // folder.
  rename->RootDirectory = reinterpret_cast<HANDLE>(to);
  // In bytes and without a terminating null: a name of 5 characters gives 10.
  rename->FileNameLength = static_cast<ULONG>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, target.data(), target.size() * sizeof(wchar_t));
  IO_STATUS_BLOCK status{};
  const NTSTATUS result =
      NtSetInformationFile(moving, &status, rename, static_cast<ULONG>(record.size()), FileRenameInformation);
  const bool moved = result >= 0;
  if (!moved) error = ntError(result);
  CloseHandle(moving);
  return moved;
}

bool writeFileIn(FolderHandle folder, const std::filesystem::path& name, std::string_view bytes, std::error_code& error) {
  ULONG_PTR outcome = 0;
  // FILE_OVERWRITE_IF empties an existing file or makes a new one; a folder of that name is
  // refused.
  const HANDLE handle = createBelow(folder, name, GENERIC_WRITE | SYNCHRONIZE, FILE_OVERWRITE_IF, FILE_NON_DIRECTORY_FILE,
                                    outcome, error);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  // Runs until all is written or a write fails: 2.5 GiB take pieces of 1, 1 and 0.5 GiB. Empty
  // bytes skip the loop and leave an empty file, which counts as written.
  for (std::size_t at = 0; written && at < bytes.size();) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, kLongestWrite));
    DWORD count = 0;
    written = WriteFile(handle, bytes.data() + at, chunk, &count, nullptr) != 0;
    if (!written) error = lastError();
    at += count;
  }
  CloseHandle(handle);
  return written;
}

void closeFolder(FolderHandle folder) {
  // kNoFolder is accepted, so the result of a failed open can be passed here unchecked.
  if (folder != kNoFolder) CloseHandle(reinterpret_cast<HANDLE>(folder));
}

}  // namespace os

}  // namespace kavelsim
