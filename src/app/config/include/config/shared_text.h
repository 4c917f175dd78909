// SharedText: a text that one thread may replace while others read it.
//
// Every read returns a whole copy of either the text before a Set or the text
// after it, never a mixture. A mutex guards the text; Get and Set are cheap for
// the short texts stored here (a language code). Any thread may call any
// member; copies take a snapshot of the source under its lock. Nothing fails.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace kyv::config {

class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string text) : text_(std::move(text)) {}
  SharedText(const SharedText& other) : text_(other.Get()) {}
  SharedText& operator=(const SharedText& other) {
    if (this != &other) Set(other.Get());
    return *this;
  }

  std::string Get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return text_;
  }
  void Set(std::string text) {
    std::lock_guard<std::mutex> lock(mu_);
    text_.swap(text);
  }

 private:
  mutable std::mutex mu_;
  std::string text_;
};

}  // namespace kyv::config
