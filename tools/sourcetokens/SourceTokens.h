// The sources of the library read as tokens, shared by the censuses of
// tools/ (linecensus, guardcensus): comments removed, preprocessor directives
// taken out (their #define bodies kept as macros), line numbers kept.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace SourceTokens_NS {

enum class TokKind { IDENT, NUMBER, STRING, CHAR, PUNCT };

struct Token {
  TokKind Kind;
  std::string Text;
  int Line;
};

struct Macro {
  std::vector<std::string> Params; // empty and not FunctionLike: object-like
  bool FunctionLike = false;
  std::vector<Token> Body;
  std::string File;
  int Line = 0;
};

struct Source {
  std::string Path; // relative to the root
  std::vector<Token> Tokens;
  std::map<std::string, Macro> Macros; // this file's own
};

bool IsIdentStart(char c);
bool IsIdentChar(char c);

// Splits a text (comments already removed) into tokens.
std::vector<Token> Tokenize(const std::string &Text, int FirstLine);

// Reads a file: its path relative to Root, its tokens and its own macros.
Source ReadSource(const std::filesystem::path &Root, const std::filesystem::path &File);

// The arguments of a call whose '(' is at Open: token ranges [first, last).
std::vector<std::pair<size_t, size_t>> Arguments(const std::vector<Token> &T, size_t Open, size_t *pClose);

// The token closing the bracket opened at Open.
size_t Matching(const std::vector<Token> &T, size_t Open);

// The tokens [First, Last) as one text, a space only between two words.
std::string Join(const std::vector<Token> &T, size_t First, size_t Last);

// The '>' closing the template bracket '<' at Open (Last when none before
// Last); the tokens hold no ">>", so nested brackets close one by one.
size_t ClosingAngle(const std::vector<Token> &T, size_t Open, size_t Last);

// The first token after the template <...> prefixes of the declaration
// [First, Last).
size_t SkipTemplatePrefixes(const std::vector<Token> &T, size_t First, size_t Last);

// Whether the '(' at k opens the brackets of an attribute or specifier
// (__attribute__, decltype, alignas, noexcept, sizeof), no parameter list.
bool SpecifierBrackets(const std::vector<Token> &T, size_t k);

// Every C and C++ source under the named folders of Root, sorted by path.
std::vector<Source> ReadFolders(const std::filesystem::path &Root, const std::vector<std::string> &Folders);

} // namespace SourceTokens_NS
