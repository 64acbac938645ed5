#include "Zelvora/ZipArchive.hpp"

#include <zip.h>

#include <algorithm>
#include <vector>

namespace zelvora {
namespace fs = std::filesystem;
namespace {

ZipError errorOf(zip_error_t* error) {
  ZipError result{zip_error_code_zip(error), zip_error_strerror(error)};
  if (result.status == ZIP_ER_OK) result.status = ZIP_ER_INTERNAL;
  return result;
}

ZipError errorOf(zip_t* archive) { return errorOf(zip_get_error(archive)); }

ZipError fileSystemError(const std::error_code& code) { return ZipError{ZIP_ER_READ, code.message()}; }

}  // namespace

Result<void, ZipError> zipFolder(const fs::path& folder, const fs::path& archive) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
  }
  if (ec) return make_unexpected(fileSystemError(ec));
  std::sort(entries.begin(), entries.end());

  int openError = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (zip == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, openError);
    ZipError result = errorOf(&error);
    zip_error_fini(&error);
    return make_unexpected(result);
  }
  auto fail = [zip](ZipError error) {
    zip_discard(zip);
    return make_unexpected(std::move(error));
  };

  const fs::path top = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
  if (zip_dir_add(zip, top.c_str(), ZIP_FL_ENC_UTF_8) < 0) return fail(errorOf(zip));
  for (const fs::path& entry : entries) {
    const std::string name = (top / entry.lexically_relative(folder)).generic_string();
    if (fs::is_directory(entry, ec)) {
      if (zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) return fail(errorOf(zip));
      continue;
    }
    zip_source_t* source = zip_source_file(zip, entry.c_str(), 0, -1);
    if (source == nullptr) return fail(errorOf(zip));
    if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      return fail(errorOf(zip));
    }
  }
  // The files are read and compressed here.
  if (zip_close(zip) < 0) return fail(errorOf(zip));
  return {};
}

}  // namespace zelvora
