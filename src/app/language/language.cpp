#include "language/language.h"

#include "config/config.h"

namespace kyv::language {
namespace {

struct Row {
  const char* key;
  const char* cn;
  const char* en;
};

// Key, "cn" text, "en" text. The "cn" text equals the key but for "准备中"
// (three ideographic full stops added) and "扫盘消耗" (a trailing blank, which
// separates it from the scan time appended to it).
constexpr Row kRows[] = {
    {"P盘", "P盘", "Plot"},
    {"开始", "开始", "Start"},
    {"请选择P盘路径", "请选择P盘路径", "Plot path"},
    {"请输入P盘容量", "请输入P盘容量", "Please enter plot capacity"},
    {"磁盘可用空间不足", "磁盘可用空间不足", "Insufficient free disk space"},
    {"请输入缓存大小", "请输入缓存大小", "Please enter the cache size"},
    {"请输入算力ID", "请输入算力ID", "Please enter plot ID"},
    {"请输入线程数", "请输入线程数", "Please enter the number of threads"},
    {"准备中", "准备中。。。", "Waiting ..."},
    {"已完成", "已完成", "Completed"},
    {"停止", "停止", "Stop"},
    {"当前进度", "当前进度", "Progress"},
    {"选择P盘目录", "选择P盘目录", "Choose save directory"},
    {"路径", "路径", "Path"},
    {"容量", "容量", "Capacity"},
    {"剩余空间", "剩余空间", "Free"},
    {"移除路径", "移除路径", "Remove path"},
    {"选择扫盘目录", "选择扫盘目录", "Select scan directory"},
    {"已经添加过，请勿重复添加", "已经添加过，请勿重复添加", "Already added, please do not add repeatedly"},
    {"扫盘中", "扫盘中", "Scan ..."},
    {"扫盘消耗", "扫盘消耗 ", "Consume "},
    {"任务", "任务", "Job"},
    {"信息", "信息", "Information"},
    {"保存", "保存", "Save"},
    {"添加", "添加", "Add"},
    {"地址", "地址", "Address"},
    {"保存路径", "保存路径", "Save Path"},
    {"算力ID", "算力ID", "Plot ID"},
    {"P盘容量", "P盘容量", "Capacity"},
    {"缓存大小", "缓存大小", "Cache size"},
    {"线程数", "线程数", "Threads"},
    {"设置文件无法读取，已改用默认设置。", "设置文件无法读取，已改用默认设置。",
     "The settings file could not be read; the defaults are in use."},
    {"原文件已改名为：", "原文件已改名为：", "The old file was renamed to: "},
    {"所在文件夹：", "所在文件夹：", "In the folder: "},
    {"原文件无法改名，未作改动：", "原文件无法改名，未作改动：",
     "The old file could not be renamed and was left as it is: "},
    {"端口无效，须为 1 到 65535 之间的数字：", "端口无效，须为 1 到 65535 之间的数字：",
     "Invalid port; it must be a number from 1 to 65535: "},
    // Why a plot failed; "{}" stands for the folder, file or message named.
    {"磁盘空间不足：{}", "磁盘空间不足：{}", "Not enough free disk space: {}"},
    {"目录不存在：{}", "目录不存在：{}", "Folder does not exist: {}"},
    {"不是目录：{}", "不是目录：{}", "Not a folder: {}"},
    {"目录不可写：{}", "目录不可写：{}", "Folder is not writable: {}"},
    {"另一个P盘程序正在写入：{}", "另一个P盘程序正在写入：{}", "Another plotter is writing: {}"},
    {"P盘文件已存在：{}", "P盘文件已存在：{}", "Plot file already exists: {}"},
    {"内存不足，请减小缓存大小", "内存不足，请减小缓存大小", "Not enough memory, lower the cache size"},
    {"写入时磁盘已满：{}", "写入时磁盘已满：{}", "Disk full while writing: {}"},
    {"链接挡住了P盘文件：{}", "链接挡住了P盘文件：{}", "A link is in the way of: {}"},
    {"P盘参数错误：{}", "P盘参数错误：{}", "Bad plot setting: {}"},
    {"P盘失败：{}", "P盘失败：{}", "Plotting failed: {}"},
    // The end of a queue of plots with folders that failed.
    {"已写入{}个P盘文件，失败的目录：{}", "已写入{}个P盘文件，失败的目录：{}", "{} plot files written, folders that failed: {}"},
};

// Keys must be unique: a second row with the same key would silently overwrite the texts of the
// first. English texts may repeat, as "Capacity" does for two keys, so a text cannot be turned
// back into its key.
Table BuildTable() {
  Table table;
  for (const Row& row : kRows) {
    auto& entry = table[row.key];
    entry["cn"] = row.cn;
    entry["en"] = row.en;
  }
  return table;
}

}  // namespace

const Table& LanguageTable() {
  // Initialization of a local static runs once even when several threads arrive together.
  static const Table table = BuildTable();
  return table;
}

// For example, "停止" gives "Stop" under "en" and "停止" under an unknown code. The fallback is the
// key and not the "cn" text, so "准备中" under an unknown code comes back without its added full
// stops.
std::string TranslateIn(std::string_view code, std::string_view key) {
  const Table& table = LanguageTable();
  const auto entry = table.find(key);
  if (entry == table.end()) return std::string(key);
  const auto text = entry->second.find(code);
  if (text == entry->second.end()) return std::string(key);
  return text->second;
}

std::string Translate(std::string_view key) {
  return TranslateIn(kyv::config::CurrentConfig().Language.Get(), key);
}

// The comparison is exact, so "EN" counts as any other code and gives "zh_CN".
std::string DialogLocale(std::string_view code) { return code == "en" ? "" : "zh_CN"; }

}  // namespace kyv::language
