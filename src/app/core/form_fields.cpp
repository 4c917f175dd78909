/*
 * Guards texts that one thread writes while another reads. Getters return copies made under the
 * lock, and setters move in a string built before locking, so the locked part stays short. The
 * status texts share one lock, yet two getter calls in a row may see different moments.
 */
#include "core/form_fields.h"

namespace kyv::gui {

void CapacityMap::Store(const std::string& key, std::string value) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_[key] = std::move(value);
}

std::optional<std::string> CapacityMap::Lookup(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mu_);
  // Unlike operator[], find adds no empty entry for an unknown key.
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::string TFormMainFields::jobInfo() const {
  std::lock_guard<std::mutex> lock(statusMu_);
  return jobInfo_;
}

void TFormMainFields::setJobInfo(std::string text) {
  std::lock_guard<std::mutex> lock(statusMu_);
  jobInfo_ = std::move(text);
}

std::string TFormMainFields::information() const {
  std::lock_guard<std::mutex> lock(statusMu_);
  return information_;
}

void TFormMainFields::setInformation(std::string text) {
  std::lock_guard<std::mutex> lock(statusMu_);
  information_ = std::move(text);
}

std::string TFormMainFields::capacity() const {
  std::lock_guard<std::mutex> lock(statusMu_);
  return capacity_;
}

void TFormMainFields::setCapacity(std::string text) {
  std::lock_guard<std::mutex> lock(statusMu_);
  capacity_ = std::move(text);
}

}  // namespace kyv::gui
