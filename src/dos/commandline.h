#pragma once
// A command line taken apart as DOS does before it runs anything: the commands of a pipeline
// (A | B | C) and each one's redirections (< FILE, > FILE, >> FILE). Pure text work, no files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct PipelineStage {
  std::string command;               // the text without its redirections ("echo hi " of "echo hi > x")
  std::optional<std::string> input;  // < FILE
  std::optional<std::string> output;  // > FILE or >> FILE; the last one given counts, as in DOS
  bool append = false;               // >>
};

struct Pipeline {
  std::vector<PipelineStage> stages;  // one for a line without '|'
  bool syntaxError = false;           // a redirection without a file, or an empty command beside '|'
};

// Splits a line at '|' and takes out the redirections. A file name runs to the next blank or
// redirection character; double quotes keep '|', '<' and '>' as text and group a file name with
// blanks in it (the quotes are removed from the file name, kept in the command).
Pipeline parsePipeline(std::string_view line);

// A program's name as a command line gives it: in double quotes when it holds a character that
// would end the command word or split the line (a blank, ",;=+[]", a redirection or '|'), else as
// it is. The interpreter takes the quoted name whole.
std::string commandWordOf(const std::string& name);

// Text for a line of a batch file that means itself: each '%' doubled, as a batch file reads "%%"
// as one '%' and "%X%" as a variable.
std::string batchLiteral(const std::string& text);

}  // namespace dos
