// Reading config.yaml into a Config, with the settings reader
// (kyv/settings/file.h), which says how the bytes become text (a byte order
// mark, the ANSI code page on Windows) and how values are read.
//
// Lenient, as the record needs: absent keys leave their field, a null value
// sets the field's empty value (a null item of the folder list names no folder and
// is dropped), and of two equal keys the later wins. Values of the wrong type
// leave their field and are reported together once the whole mapping has been
// read; the others are stored. A syntax error, or a document that is not a
// mapping, stores nothing. An empty document loads without failure and
// stores nothing.
//
// The file is read only when it is a regular file of at most 1 MiB: a FIFO,
// a device, a folder or a larger file is a read failure, found without
// waiting for a writer or reading the file whole.
//
// Failures: a read failure is returned unchanged; every other failure reads
// "Parser <path> error. <what went wrong>". Nothing throws, whatever the bytes.
// Thread safety: writes only `target`; any thread, one call per target at a time.
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"
#include "kyv/result.h"

namespace kyv::config {

Status LoadConfigFromFile(const std::string& path, Config& target);

// The parsing step of LoadConfigFromFile on bytes already read; `path` only
// names the file in the failure message.
Status LoadConfigFromText(std::string_view path, std::string_view bytes, Config& target);

}  // namespace kyv::config
