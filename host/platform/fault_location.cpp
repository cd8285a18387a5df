#include "host/platform/fault_location.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <limits.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define UNW_LOCAL_ONLY
#include <libunwind.h>

namespace platform {
namespace {

constexpr int kMaxCapturedFrames = 32;

struct TCapture {
  uintptr_t frames[kMaxCapturedFrames];
  int count;
  // Set while a capture runs: a fault inside it (a stack too damaged to
  // walk) comes back here, and must not start another.
  volatile sig_atomic_t capturing;
};

// Initial-exec: a signal handler must not make the loader allocate TLS.
thread_local TCapture g_capture __attribute__((tls_model("initial-exec")));

// A loaded object's code, as the loader placed it.
struct TCodeRange {
  uintptr_t start;
  uintptr_t end;
  uintptr_t bias;  // what file addresses are moved by
};

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), free);
  return resolved ? std::string(resolved.get()) : path;
}

struct TRangeSearch {
  std::string wanted;
  std::string program;
  std::vector<TCodeRange> ranges;
};

// By the name the loader opened it by: a copy renamed since is still found.
std::vector<TCodeRange> CodeRangesOf(const std::string& library_path) {
  TRangeSearch search{RealPath(library_path), RealPath(ProgramPath()), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* found = static_cast<TRangeSearch*>(data);
        const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
        const std::string name = program ? found->program : RealPath(info->dlpi_name);
        if (name != found->wanted) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
          const uintptr_t start = info->dlpi_addr + header.p_vaddr;
          found->ranges.push_back({start, start + header.p_memsz, info->dlpi_addr});
        }
        return 0;
      },
      &search);
  return search.ranges;
}

const TCodeRange* RangeOf(const std::vector<TCodeRange>& ranges, uintptr_t address) {
  for (const TCodeRange& range : ranges) {
    if (address >= range.start && address < range.end) return &range;
  }
  return nullptr;
}

// Where the parameter list of a demangled name opens: the last bracket
// outside template arguments and braces whose list no "::" follows (that
// one is "(anonymous namespace)" or the function a lambda is in).
size_t ParameterListStart(const std::string& name) {
  size_t start = std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 8, "operator") == 0) {
      // Its own symbol, as in "operator()" or "operator<<", is no bracket.
      i += 8;
      if (name.compare(i, 2, "()") == 0) {
        i += 1;
      } else {
        while (i < name.size() && std::strchr("<>=!+-*/%^&|~,[]", name[i]) != nullptr) ++i;
        --i;
      }
      continue;
    }
    const char c = name[i];
    if (c == '<' || c == '{') ++depth;
    if (c == '>' || c == '}') --depth;
    if (c != '(' || depth != 0) continue;
    int inner = 0;
    size_t close = i;
    for (; close < name.size(); ++close) {
      if (name[close] == '(') ++inner;
      if (name[close] == ')' && --inner == 0) break;
    }
    if (close < name.size() && name.compare(close + 1, 2, "::") != 0) start = i;
    i = close;
  }
  return start;
}

// Where the qualified name starts, after the return type the demangler
// writes before an instance of a template: past the last blank outside
// brackets, and before an operator, whose name may hold blanks itself.
size_t QualifiedNameStart(const std::string& name, size_t parameters) {
  const size_t operator_at = name.rfind("operator", parameters);
  const size_t limit = operator_at == std::string::npos ? parameters : operator_at;
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i < limit; ++i) {
    const char c = name[i];
    if (c == '<' || c == '(' || c == '{') ++depth;
    if (c == '>' || c == ')' || c == '}') --depth;
    if (c == ' ' && depth == 0) start = i + 1;
  }
  return start;
}

// "ns::Class::Run(int, std::string const&) const" as "ns::Class::Run()":
// the file and line tell overloads apart, and parameters spelled out by
// the demangler make a line hard to read.
std::string FunctionName(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), free);
  if (status != 0 || !demangled) return std::string(symbol) + "()";
  std::string name = demangled.get();
  const std::string anonymous = "(anonymous namespace)::";
  for (size_t at; (at = name.find(anonymous)) != std::string::npos;) {
    name.erase(at, anonymous.size());
  }
  const size_t parameters = ParameterListStart(name);
  if (parameters == std::string::npos) return name;
  return name.substr(0, parameters).substr(QualifiedNameStart(name, parameters)) + "()";
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b/../c" as "a/c": the compiler joins its directory and the path it
// was given, which is often relative.
std::string Tidied(const std::string& path) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != "." && (!part.empty() || parts.empty())) {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  std::string tidied;
  for (size_t i = 0; i < parts.size(); ++i) tidied += (i ? "/" : "") + parts[i];
  return tidied;
}

// A library's own debug sections need no search. Separate debug files are
// looked for the standard way, unless a debuginfod server is configured:
// a crash report must not wait for the network.
int FindSeparateDebugInfo(Dwfl_Module* module, void** user_data, const char* module_name,
                          Dwarf_Addr base, const char* file_name, const char* debug_link,
                          GElf_Word debug_link_crc, char** debug_file_name) {
  const char* servers = std::getenv("DEBUGINFOD_URLS");
  if (servers != nullptr && servers[0] != '\0') return -1;
  return dwfl_standard_find_debuginfo(module, user_data, module_name, base, file_name, debug_link,
                                      debug_link_crc, debug_file_name);
}

// The process's modules as the system maps them, read once per description.
class TDebugInfo {
 public:
  TDebugInfo() {
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, FindSeparateDebugInfo,
                                             nullptr, nullptr};
    dwfl_ = dwfl_begin(&callbacks);
    if (dwfl_ == nullptr) return;
    dwfl_report_begin(dwfl_);
    const int reported = dwfl_linux_proc_report(dwfl_, getpid());
    // Nothing reported leaves every address unknown, named by its offset.
    (void)reported;
    dwfl_report_end(dwfl_, nullptr, nullptr);
  }
  ~TDebugInfo() {
    if (dwfl_ != nullptr) dwfl_end(dwfl_);
  }
  TDebugInfo(const TDebugInfo&) = delete;
  TDebugInfo& operator=(const TDebugInfo&) = delete;

  // The functions at an address, innermost first: a function inlined there
  // at the line of the address, then the one it was inlined into at the
  // line of that call, and so on. address is an instruction of the code.
  std::vector<TCodeLocation> Describe(uintptr_t address, const TCodeRange& range,
                                      const std::string& library_path) const {
    Dwfl_Module* module = dwfl_ == nullptr ? nullptr : dwfl_addrmodule(dwfl_, address);
    TCodeLocation innermost;
    if (module != nullptr) {
      int line = 0;
      Dwfl_Line* row = dwfl_module_getsrc(module, address);
      const char* file =
          row == nullptr ? nullptr : dwfl_lineinfo(row, nullptr, &line, nullptr, nullptr, nullptr);
      if (file != nullptr && line > 0) {
        innermost.file = Tidied(file);
        innermost.line = line;
      }
    }
    std::vector<TCodeLocation> chain = InlinedChain(module, address, innermost);
    if (!chain.empty()) return chain;
    innermost.function = SymbolName(module, address);
    if (innermost.function.empty()) {
      char offset[32];
      std::snprintf(offset, sizeof offset, "+0x%zx", static_cast<size_t>(address - range.bias));
      innermost.function = FileNamePart(library_path) + offset;
    }
    return {innermost};
  }

 private:
  // From the debug information's scopes; empty without it.
  static std::vector<TCodeLocation> InlinedChain(Dwfl_Module* module, uintptr_t address,
                                                 TCodeLocation location) {
    std::vector<TCodeLocation> chain;
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = module == nullptr ? nullptr : dwfl_module_addrdie(module, address, &bias);
    Dwarf_Die* scopes = nullptr;
    const int found = unit == nullptr ? 0 : dwarf_getscopes(unit, address - bias, &scopes);
    // Past an inlined function those scopes go on with the ones around its
    // definition; the ones its code was inlined into are the DIE's own.
    Dwarf_Die innermost_scope;
    if (found > 0) innermost_scope = scopes[0];
    free(scopes);
    scopes = nullptr;
    const int count = found > 0 ? dwarf_getscopes_die(&innermost_scope, &scopes) : 0;
    for (int i = 0; i < count; ++i) {
      Dwarf_Die* scope = &scopes[i];
      const int tag = dwarf_tag(scope);
      if (tag != DW_TAG_subprogram && tag != DW_TAG_inlined_subroutine) continue;
      // The symbol table names the function itself as the program knows
      // it; what was inlined has only the debug information's name.
      location.function = tag == DW_TAG_subprogram ? SymbolName(module, address) : std::string();
      if (location.function.empty()) location.function = DieFunctionName(scope);
      chain.push_back(location);
      if (tag == DW_TAG_subprogram) break;
      // The code was inlined: its caller goes on at the call's line.
      location = TCodeLocation{};
      Dwarf_Attribute attribute;
      Dwarf_Word file_index = 0;
      Dwarf_Word line = 0;
      Dwarf_Files* files = nullptr;
      size_t file_count = 0;
      if (dwarf_formudata(dwarf_attr(scope, DW_AT_call_file, &attribute), &file_index) == 0 &&
          dwarf_formudata(dwarf_attr(scope, DW_AT_call_line, &attribute), &line) == 0 &&
          dwarf_getsrcfiles(unit, &files, &file_count) == 0 && file_index < file_count) {
        const char* file = dwarf_filesrc(files, file_index, nullptr, nullptr);
        if (file != nullptr && line > 0) {
          location.file = Tidied(file);
          location.line = static_cast<int>(line);
        }
      }
    }
    free(scopes);
    // A chain that ends in no function at all is no answer.
    if (!chain.empty() && chain.back().function.empty()) chain.clear();
    return chain;
  }

  // The linkage name says the class and namespace too; a C function, and
  // one the program keeps to itself, has only its name.
  static std::string DieFunctionName(Dwarf_Die* die) {
    Dwarf_Attribute attribute;
    for (unsigned name : {DW_AT_linkage_name, DW_AT_MIPS_linkage_name}) {
      if (const char* linkage = dwarf_formstring(dwarf_attr_integrate(die, name, &attribute))) {
        return FunctionName(linkage);
      }
    }
    const char* plain = dwarf_formstring(dwarf_attr_integrate(die, DW_AT_name, &attribute));
    return plain == nullptr ? std::string() : std::string(plain) + "()";
  }

  static std::string SymbolName(Dwfl_Module* module, uintptr_t address) {
    if (module == nullptr) return {};
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    const char* name =
        dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr);
    // The nearest symbol below an address it does not cover (a hidden
    // function of a stripped library) would name the wrong function.
    return name != nullptr && offset < symbol.st_size ? FunctionName(name) : std::string();
  }

  Dwfl* dwfl_ = nullptr;
};

}  // namespace

void CaptureFaultFrames(const void* ucontext) {
  TCapture& capture = g_capture;
  if (capture.capturing) {
    // This fault interrupted a capture; keep what it recorded so far.
    capture.capturing = 0;
    return;
  }
  capture.count = 0;
  if (ucontext == nullptr) return;
  capture.capturing = 1;
  // The handler runs with the fault signals blocked, and a fault while they
  // are blocked kills the process: let one reach the guard instead.
  sigset_t faults;
  sigset_t saved;
  sigemptyset(&faults);
  sigaddset(&faults, SIGSEGV);
  sigaddset(&faults, SIGBUS);
  pthread_sigmask(SIG_UNBLOCK, &faults, &saved);

  unw_cursor_t cursor;
  auto* context = static_cast<unw_context_t*>(const_cast<void*>(ucontext));
  if (unw_init_local2(&cursor, context, UNW_INIT_SIGNAL_FRAME) == 0) {
    do {
      unw_word_t address = 0;
      if (unw_get_reg(&cursor, UNW_REG_IP, &address) != 0 || address == 0) break;
      capture.frames[capture.count] = address;
      capture.count = capture.count + 1;
    } while (capture.count < kMaxCapturedFrames && unw_step(&cursor) > 0);
  }

  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  capture.capturing = 0;
}

size_t CopyCapturedFrames(uintptr_t* out, size_t max) {
  const TCapture& capture = g_capture;
  size_t count = 0;
  for (; count < max && count < static_cast<size_t>(capture.count); ++count) {
    out[count] = capture.frames[count];
  }
  return count;
}

std::vector<uintptr_t> TakeCapturedFrames() {
  TCapture& capture = g_capture;
  std::vector<uintptr_t> frames(capture.frames, capture.frames + capture.count);
  capture.count = 0;
  capture.capturing = 0;
  return frames;
}

namespace {

// Addresses of instructions; the debug information is read only when one
// of them lies in the library.
std::vector<TCodeLocation> DescribeInstructions(const std::vector<uintptr_t>& addresses,
                                                const std::string& library_path,
                                                size_t max_frames) {
  std::vector<TCodeLocation> locations;
  const std::vector<TCodeRange> ranges = CodeRangesOf(library_path);
  std::unique_ptr<TDebugInfo> debug_info;
  for (uintptr_t address : addresses) {
    if (locations.size() >= max_frames) break;
    const TCodeRange* range = RangeOf(ranges, address);
    if (range == nullptr) continue;
    if (!debug_info) debug_info = std::make_unique<TDebugInfo>();
    for (TCodeLocation& location : debug_info->Describe(address, *range, library_path)) {
      if (locations.size() < max_frames) locations.push_back(std::move(location));
    }
  }
  return locations;
}

// A return address may be the first byte of the next function: the call
// is the instruction before it.
uintptr_t CallBefore(uintptr_t return_address) {
  return return_address - 1;
}

}  // namespace

std::vector<TCodeLocation> DescribeFrames(const std::vector<uintptr_t>& frames,
                                          const std::string& library_path, size_t max_frames) {
  std::vector<uintptr_t> addresses = frames;
  for (size_t i = 1; i < addresses.size(); ++i) addresses[i] = CallBefore(addresses[i]);
  return DescribeInstructions(addresses, library_path, max_frames);
}

std::optional<TCodeLocation> DescribeCallSite(uintptr_t return_address,
                                              const std::string& library_path) {
  const std::vector<TCodeLocation> found =
      DescribeInstructions({CallBefore(return_address)}, library_path, 1);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace platform
