#include "dos/commandline.h"

namespace dos {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsFileName(char c) { return isBlank(c) || c == '<' || c == '>' || c == '|'; }

}  // namespace

Pipeline parsePipeline(std::string_view line) {
  Pipeline result;
  PipelineStage stage;
  bool quoted = false;
  auto endStage = [&] {
    if (stage.command.find_first_not_of(" \t") == std::string::npos) result.syntaxError = true;
    result.stages.push_back(std::move(stage));
    stage = PipelineStage{};
  };
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>' && c != '|')) {
      stage.command += c;
      ++i;
      continue;
    }
    if (c == '|') {
      endStage();
      ++i;
      continue;
    }
    const bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
    i += append ? 2 : 1;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::string file;
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || !endsFileName(line[i]))) {
      if (line[i] == '"')
        inQuotes = !inQuotes;
      else
        file += line[i];
      ++i;
    }
    if (file.empty()) {
      result.syntaxError = true;
      continue;
    }
    if (c == '<') {
      stage.input = std::move(file);
    } else {
      stage.output = std::move(file);
      stage.append = append;
    }
  }
  // A single command may be empty (a line of only "> FILE" makes the file); beside '|' none may.
  if (result.stages.empty()) {
    result.stages.push_back(std::move(stage));
  } else {
    endStage();
  }
  return result;
}

std::string batchLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

std::string commandWordOf(const std::string& name) {
  if (name.find_first_of(" \t,;=+[]<>|") == std::string::npos) return name;
  return "\"" + name + "\"";
}

}  // namespace dos
