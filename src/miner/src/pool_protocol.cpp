/*
 * Reads the pool's JSON answers into a MiningInfo or a SubmitReply. Both parsers look for an error
 * object before the fields of a success, so an answer carrying both counts as an error. The
 * converters at the top let a pool send its numbers as JSON numbers or as decimal strings.
 * Incomplete mining info is a failure, while a submit answer that fits no known shape still
 * becomes a SubmitReply, judged by its HTTP status.
 */
#include "kyv/miner/pool_protocol.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "kyv/miner/net_text.h"

namespace kyv::miner {
namespace {

using nlohmann::json;

// Takes whole numbers from zero up: 5 and "5" give 5, while -5, 5.0, "5x" and "" give nothing. A
// string too large for 64 bits gives nothing either, because from_chars reports it as out of
// range.
std::optional<uint64_t> AsU64(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i >= 0) return static_cast<uint64_t>(i);
    return std::nullopt;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    uint64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  return std::nullopt;
}

std::optional<int64_t> AsI64(const json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  return std::nullopt;
}

// Strings lose their quotes, null becomes empty, and other values keep their JSON form, so a
// message sent as 7 reads "7".
std::string AsText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// The refusal carried by an object in one of the error shapes, if any.
std::optional<SubmitReply> ErrorShape(const json& j, int httpStatus) {
  SubmitReply r;
  r.kind = SubmitReply::Kind::kRefused;
  r.code = httpStatus;
  // This flat shape wins when "error" is present as well. The HTTP status stands in for a code
  // that is absent or not a whole number.
  if (j.contains("errorCode") || j.contains("errorDescription")) {
    if (j.contains("errorCode")) r.code = AsI64(j["errorCode"]).value_or(httpStatus);
    r.message = j.contains("errorDescription") ? AsText(j["errorDescription"]) : "";
    return r;
  }
  if (j.contains("error")) {
    const json& e = j["error"];
    // An object without "message" is shown whole: {"code":5} gives code 5 and its own JSON text as
    // the message.
    if (e.is_object()) {
      if (e.contains("code")) r.code = AsI64(e["code"]).value_or(httpStatus);
      r.message = e.contains("message") ? AsText(e["message"]) : e.dump();
    } else {
      r.message = AsText(e);
    }
    return r;
  }
  return std::nullopt;
}

}  // namespace

Result<MiningInfo> ParseMiningInfo(std::string_view body) {
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value that has
  // to be tested before use.
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Fail("malformed mining info: " + NetText(body));
  // The HTTP status is not passed in here, so an error without a readable code is reported as code
  // 0.
  if (auto err = ErrorShape(j, 0))
    return Fail("pool error: code=" + std::to_string(err->code) + ", message=" + NetText(err->message));
  MiningInfo info;
  const auto height = j.contains("height") ? AsU64(j["height"]) : std::nullopt;
  const auto base = j.contains("baseTarget") ? AsU64(j["baseTarget"]) : std::nullopt;
  if (!height || !base || !j.contains("generationSignature") || !j["generationSignature"].is_string())
    return Fail("malformed mining info: " + NetText(body));
  // Every deadline would be hit / 0: nothing could be mined.
  if (*base == 0) return Fail("mining info refused: baseTarget is 0, the round is not mined");
  auto gensig = poc::ParseGensig(j["generationSignature"].get<std::string>());
  if (!gensig) return Fail("malformed mining info: bad generation signature");
  info.height = *height;
  info.baseTarget = *base;
  info.gensig = *gensig;
  info.gensigHex = poc::GensigToHex(info.gensig);
  // Absent and null are both accepted, but a value that cannot be read fails the whole answer
  // instead of being taken for no target.
  if (j.contains("targetDeadline") && !j["targetDeadline"].is_null()) {
    info.targetDeadline = AsU64(j["targetDeadline"]);
    if (!info.targetDeadline) return Fail("malformed mining info: bad targetDeadline");
  }
  return info;
}

SubmitReply ParseSubmitReply(int httpStatus, std::string_view body) {
  SubmitReply r;
  // Decided before the body is read, so a rate limit is recognised whatever the body holds, an
  // error object included.
  if (httpStatus == 429) {
    r.kind = SubmitReply::Kind::kRateLimited;
    r.code = 429;
    r.message = "rate limited";
    return r;
  }
  const json j = json::parse(body, nullptr, false);
  if (!j.is_discarded() && j.is_object()) {
    if (auto err = ErrorShape(j, httpStatus)) return *err;
    if (j.contains("result")) {
      const std::string result = AsText(j["result"]);
      // Acceptance needs the word and a 2xx status together; "success" with status 404 becomes a
      // refusal with code 404.
      if (result == "success" && httpStatus >= 200 && httpStatus < 300) {
        r.kind = SubmitReply::Kind::kAccepted;
        if (j.contains("deadline")) r.deadline = AsU64(j["deadline"]);
        return r;
      }
      r.kind = SubmitReply::Kind::kRefused;
      r.code = httpStatus;
      r.message = result;
      return r;
    }
  }
  // Reached when the body is no JSON object or has neither an error nor a result. An HTML page
  // with status 502 becomes kServerFailure and with 404 kRefused; with 200 it is also kRefused,
  // its text marked as unexpected.
  r.code = httpStatus;
  r.message = body.empty() ? "empty answer" : std::string(body);
  r.kind = httpStatus >= 500 ? SubmitReply::Kind::kServerFailure : SubmitReply::Kind::kRefused;
  if (httpStatus >= 200 && httpStatus < 300) r.message = "unexpected answer: " + r.message;
  return r;
}

}  // namespace kyv::miner
