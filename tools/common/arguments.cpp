// One walk over the arguments for the tools; the options' meanings stay
// with each tool.
#include "tools/common/arguments.h"

namespace tools {
namespace {

// Names must match exactly, so a shortened option is not found. The result points into the
// caller's table.
const OptionRule* FindOption(const OptionRule* rules, std::size_t count, std::string_view name) {
  for (std::size_t i = 0; i < count; ++i) {
    if (rules[i].name == name) return &rules[i];
  }
  return nullptr;
}

// The first flag that ends the walk, skipping the values of the options
// that take one; null when there is none.
const OptionRule* FindWalkEnd(const std::vector<std::string>& args, const OptionRule* rules,
                              std::size_t count) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return nullptr;
    if (arg.size() < 2 || arg.front() != '-') continue;
    const bool hasValue = arg.find('=') != std::string_view::npos;
    const OptionRule* option = FindOption(rules, count, arg.substr(0, arg.find('=')));
    // An unknown option is no error yet: "--bogus --help" still gives the help, and without such a
    // flag WalkArguments reports it.
    if (option == nullptr) continue;
    if (option->endsWalk && !hasValue) return option;
    // This skip must match how WalkArguments takes values, or the two passes would disagree on
    // which words are options.
    if (option->takesValue && !hasValue) ++i;
  }
  return nullptr;
}

}  // namespace

std::string WalkArguments(const std::vector<std::string>& args, const OptionRule* rules,
                          std::size_t ruleCount, std::string* dir, ApplyOption apply,
                          void* context) {
  // This comes before the loop so that no other option has been applied and *dir is untouched when
  // such a flag wins.
  if (const OptionRule* end = FindWalkEnd(args, rules, ruleCount)) {
    return apply(end->id, end->name, "", context);
  }
  bool haveDir = false;
  bool onlyDirs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" and an empty argument also land here; the empty one is refused below.
    if (onlyDirs || arg.size() < 2 || arg.front() != '-') {
      if (dir == nullptr) return "unknown argument " + std::string(arg) + " (try --help)";
      // haveDir, not the content of *dir, tells whether a folder was given, so a text the caller
      // put there beforehand does not count.
      if (haveDir) return "more than one directory: " + *dir + " and " + std::string(arg);
      if (arg.empty()) return "the directory name is empty";
      *dir = std::string(arg);
      haveDir = true;
      continue;
    }
    if (arg == "--") {
      onlyDirs = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without a '=', equals is npos and substr gives the whole argument.
    const std::string_view name = arg.substr(0, equals);
    const OptionRule* option = FindOption(rules, ruleCount, name);
    if (option == nullptr) return "unknown option " + std::string(name) + " (try --help)";
    if (!option->takesValue) {
      if (equals != std::string_view::npos) {
        return "option " + std::string(name) + " takes no value";
      }
      std::string error = apply(option->id, name, "", context);
      if (!error.empty() || option->endsWalk) return error;
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      // Only the first '=' splits: "--name=a=b" gives "a=b", and "--name=" gives an empty value,
      // not an error.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even "--", which then does not end the
      // options.
      value = args[++i];
    } else {
      return "option " + std::string(name) + " needs a value";
    }
    std::string error = apply(option->id, name, value, context);
    // Options applied before the failing one stay applied.
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace tools
