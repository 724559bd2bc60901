#!/usr/bin/env python3
"""Checks the shipping Kavelsys.gau as a host would see it: a 32-bit PE DLL for Intel 80386 that exports
exactly the data records Linkage and ImportTable, imports system DLLs only, and carries the eight bitmaps
with their sizes, 8 bits per pixel and the very pixels that resources/make_bitmaps.py draws.

    check_module.py MODULE SOURCE_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile

EXPECTED_EXPORTS = {"Linkage", "ImportTable"}
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "winmm.dll", "msvcrt.dll"}
BITMAP_SIZES = {
    8448: (5, 5),
    8449: (160, 90),
    8450: (28, 60), 8451: (28, 60), 8452: (28, 60),
    8453: (66, 24), 8454: (66, 24), 8455: (66, 24),
}

MACHINE_I386 = 0x14C
CHARACTERISTIC_DLL = 0x2000
MAGIC_PE32 = 0x10B
SECTION_EXECUTABLE = 0x20000000
DIRECTORY_EXPORT, DIRECTORY_IMPORT, DIRECTORY_RESOURCE = 0, 1, 2
RT_BITMAP = 2
FILE_HEADER_SIZE = 14  # the BMP file header; a bitmap resource starts with the info header after it


class Image:
    """Just enough of a PE reader: headers, sections, data directories, RVA to bytes."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, _, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic != MAGIC_PE32:
            raise ValueError(f"optional header magic {self.magic:#x}, not PE32")
        directory_count = struct.unpack_from("<I", data, optional + 92)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(directory_count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, virtual_size, address, raw_size, raw_pointer = struct.unpack_from("<8sIIII", data, table + 40 * i)
            flags = struct.unpack_from("<I", data, table + 40 * i + 36)[0]
            self.sections.append((name.rstrip(b"\0").decode(), address, max(virtual_size, raw_size), raw_pointer,
                                  raw_size, flags))

    def section_of(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + section[2]:
                return section
        raise ValueError(f"address {rva:#x} lies in no section")

    def offset(self, rva):
        _, address, _, raw_pointer, raw_size, _ = self.section_of(rva)
        if rva - address >= raw_size:
            raise ValueError(f"address {rva:#x} has no file data")
        return raw_pointer + rva - address

    def bytes_at(self, rva, size):
        start = self.offset(rva)
        return self.data[start:start + size]

    def word(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")


def exports(image):
    """(name, rva) of each exported name, and the count of exported addresses."""
    rva, size = image.directories[DIRECTORY_EXPORT]
    if size == 0:
        return [], 0
    (_, _, _, _, _, _, function_count, name_count, functions, names,
     ordinals) = struct.unpack_from("<IIHHIIIIIII", image.data, image.offset(rva))
    result = []
    for i in range(name_count):
        ordinal = struct.unpack_from("<H", image.data, image.offset(ordinals + 2 * i))[0]
        result.append((image.string(image.word(names + 4 * i)), image.word(functions + 4 * ordinal)))
    return result, function_count


def imports(image):
    """{dll name: [function names]} from the import directory."""
    rva, _ = image.directories[DIRECTORY_IMPORT]
    result = {}
    while rva:
        lookup, _, _, name, thunks = struct.unpack_from("<IIIII", image.data, image.offset(rva))
        if name == 0:
            break
        functions = []
        entry = lookup or thunks
        while image.word(entry):
            value = image.word(entry)
            functions.append(f"#{value & 0xFFFF}" if value & 0x80000000 else image.string(value + 2))
            entry += 4
        result[image.string(name)] = functions
        rva += 20
    return result


def resource_entries(image, directory_rva, rva):
    """(id or name, is-directory, target rva) of one resource directory."""
    named, numbered = struct.unpack_from("<HH", image.data, image.offset(rva) + 12)
    entries = []
    for i in range(named + numbered):
        key, target = struct.unpack_from("<II", image.data, image.offset(rva) + 16 + 8 * i)
        label = f"name@{key & 0x7FFFFFFF:#x}" if key & 0x80000000 else key
        entries.append((label, bool(target & 0x80000000), directory_rva + (target & 0x7FFFFFFF)))
    return entries


def bitmaps(image):
    """{resource id: [data of each language]} of the RT_BITMAP resources; also the other type ids."""
    base, size = image.directories[DIRECTORY_RESOURCE]
    found, other_types = {}, []
    if size == 0:
        return found, other_types
    for kind, _, kind_dir in resource_entries(image, base, base):
        if kind != RT_BITMAP:
            other_types.append(kind)
            continue
        for resource_id, _, id_dir in resource_entries(image, base, kind_dir):
            for _, _, data_entry in resource_entries(image, base, id_dir):
                data_rva, data_size = struct.unpack_from("<II", image.data, image.offset(data_entry))
                found.setdefault(resource_id, []).append(image.bytes_at(data_rva, data_size))
    return found, other_types


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    module_path, source_dir = sys.argv[1], sys.argv[2]
    failures = []

    def check(condition, message):
        print(("ok    " if condition else "FAIL  ") + message)
        if not condition:
            failures.append(message)

    with open(module_path, "rb") as handle:
        image = Image(handle.read())

    check(image.machine == MACHINE_I386, f"machine {image.machine:#x} is Intel 80386 ({MACHINE_I386:#x})")
    check(image.characteristics & CHARACTERISTIC_DLL != 0, "the file is a DLL")

    names, address_count = exports(image)
    check({name for name, _ in names} == EXPECTED_EXPORTS and address_count == len(EXPECTED_EXPORTS),
          f"exports exactly {sorted(EXPECTED_EXPORTS)}: names {sorted(n for n, _ in names)}, "
          f"{address_count} addresses")
    for name, rva in names:
        section = image.section_of(rva)
        check(section[5] & SECTION_EXECUTABLE == 0, f"{name} is data (section {section[0]})")

    imported = imports(image)
    for dll in sorted(imported):
        check(dll.lower() in SYSTEM_DLLS, f"imports {dll}: {', '.join(imported[dll])}")

    found, other_types = bitmaps(image)
    check(sorted(found) == sorted(BITMAP_SIZES), f"bitmap resources {sorted(found)}")
    check(not other_types, f"no resources besides bitmaps (other types: {other_types})")

    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(source_dir, "resources", "make_bitmaps.py"), "--out", fresh],
                       check=True)
        committed_dir = os.path.join(source_dir, "resources", "bitmaps")
        for resource_id, (width, height) in sorted(BITMAP_SIZES.items()):
            files = [f for f in os.listdir(committed_dir) if f.startswith(f"{resource_id}_") and f.endswith(".bmp")]
            if len(files) != 1:
                check(False, f"one committed bitmap file for {resource_id} (found {files})")
                continue
            with open(os.path.join(committed_dir, files[0]), "rb") as handle:
                committed = handle.read()
            with open(os.path.join(fresh, files[0]), "rb") as handle:
                check(handle.read() == committed, f"{files[0]} is what the generator draws")
            copies = found.get(resource_id, [])
            if len(copies) != 1:
                check(False, f"bitmap {resource_id} present once (found {len(copies)})")
                continue
            data = copies[0]
            _, w, h, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 0)
            check((w, h, bits, compression) == (width, height, 8, 0),
                  f"bitmap {resource_id}: {w} x {h}, {bits} bits per pixel, compression {compression}")
            check(data == committed[FILE_HEADER_SIZE:], f"bitmap {resource_id}: same header, palette and pixels "
                                                        f"as {files[0]}")

    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
