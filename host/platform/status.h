// The outcome of a platform call that can fail: the system's error code and
// its text, and for calls that give something back, the value.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
 public:
  // Failures the system explains only in words (SDL, the loader) carry
  // this code, so that they still count as failures.
  static constexpr int kTextOnly = -1;

  Status() = default;  // success

  // An errno value with the system's text for it; 0 is success.
  static Status FromCode(int code);
  // A failure whose text the caller has: the loader's, SDL's, or the
  // system's with a path in front.
  static Status Failure(int code, std::string text) { return Status(code, std::move(text)); }
  static Status Failure(std::string text) { return Status(kTextOnly, std::move(text)); }

  bool Ok() const { return code_ == 0; }
  int Code() const { return code_; }
  const std::string& Text() const { return text_; }
  // Nothing has that name: it, or a folder on its way, does not exist.
  bool IsMissing() const;

 private:
  Status(int code, std::string text) : code_(code), text_(std::move(text)) {}
  int code_ = 0;
  std::string text_;
};

// A value, or the failure that kept the call from giving one. Default
// constructible values only: a failure holds a default one.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // A success needs its value: an Ok status here is a caller's slip and
  // must not pass for one.
  Result(Status failure)  // NOLINT
      : error_(failure.Ok() ? Status::FromCode(EINVAL) : std::move(failure)) {}

  bool Ok() const { return error_.Ok(); }
  const Status& Error() const { return error_; }

  T& Value() & { return value_; }
  const T& Value() const& { return value_; }
  T&& Value() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
  Status error_;
};

}  // namespace platform
