// A file's bytes read whole: the project files, scenarios and key files the host is handed.
#pragma once

#include <filesystem>
#include <string>

namespace nordlint::host {

enum class WholeFile { Read, NotOpened, NotRead };

// `bytes` gets what could be read, all of the file when the answer is Read.
WholeFile ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace nordlint::host
