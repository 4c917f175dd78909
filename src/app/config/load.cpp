#include "config/load.h"

#include "kyv/settings/file.h"

namespace kyv::config {
namespace {

Error ParserError(std::string_view path, const std::string& what) {
  return Fail("Parser " + std::string(path) + " error. " + what);
}

}  // namespace

Status LoadConfigFromText(std::string_view path, std::string_view bytes, Config& target) {
  const settings::Document document = settings::ReadSettings(bytes);
  switch (document.shape) {
    case settings::Document::Shape::kEmpty: return Ok();
    case settings::Document::Shape::kSyntaxError:
    case settings::Document::Shape::kNotMapping: return ParserError(path, document.problem);
    case settings::Document::Shape::kMapping: break;
  }
  for (const settings::KeySpec& spec : settings::Keys()) {
    if (const auto& value = document[spec.key]) StoreValue(spec.key, *value, target);
  }
  if (!document.typeErrors.empty()) return ParserError(path, document.TypeErrorText());
  return Ok();
}

Status LoadConfigFromFile(const std::string& path, Config& target) {
  Result<std::string> bytes = settings::ReadSettingsFile(path);
  if (!bytes.ok()) return bytes.error();
  return LoadConfigFromText(path, *bytes, target);
}

}  // namespace kyv::config
