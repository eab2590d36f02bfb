/*
 * Turns C and C++ files into flat token lists with line numbers, for tools that search code by
 * token. ReadFolders picks the files and ReadSource handles one of them: it strips the comments,
 * then takes out the preprocessor lines, then tokenizes what is left. Each step keeps the line
 * feeds of what it removes, because Tokenize finds line numbers by counting them. The #define
 * bodies go through Tokenize separately and land in the file's macro map. The remaining functions
 * walk a finished token list by index and keep no state between calls.
 */
#include "SourceTokens.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace SourceTokens_NS {

// The cast matters: a byte above 127 can be a negative char, and isalpha is undefined for negative
// values other than EOF.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits a text (comments already removed) into tokens.
std::vector<Token> Tokenize(const std::string &Text, int FirstLine) {
  std::vector<Token> Out;
  int Line = FirstLine;
  size_t i = 0;
  while (i < Text.size()) {
    char c = Text[i];
    if (c == '\n') {
      ++Line;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // String prefixes: u8"", L"", R"()".
    size_t j = i;
    // The word is measured before it is classified, because only a quote right after it tells a
    // string prefix from a name. A name or number is scanned again further down.
    while (j < Text.size() && IsIdentChar(Text[j]))
      ++j;
    if (j > i && j < Text.size() && Text[j] == '"') {
      std::string Prefix = Text.substr(i, j - i);
      if (Prefix == "R" || Prefix == "u8R" || Prefix == "LR" || Prefix == "uR" || Prefix == "UR") {
        size_t Open = Text.find('(', j);
        // The closer is built from the text between the quote and the '('. For R"x(a)x" that text
        // is x, so the search is for )x" and a lone quote in the body does not end the literal.
        std::string Delim = ")" + Text.substr(j + 1, Open - j - 1) + "\"";
        size_t End = Text.find(Delim, Open);
        std::string Body = Text.substr(Open + 1, End - Open - 1);
        // The token takes the line it starts on; the body's line feeds are counted only
        // afterwards.
        Out.push_back({TokKind::STRING, Body, Line});
        Line += static_cast<int>(std::count(Body.begin(), Body.end(), '\n'));
        i = End + Delim.size();
        continue;
      }
      // Only the prefix is skipped, so the quote branch below reads the literal and L"a" gives the
      // same token as "a".
      if (Prefix == "u8" || Prefix == "L" || Prefix == "u" || Prefix == "U")
        i = j;
    }
    c = Text[i];
    if (IsIdentStart(c)) {
      j = i;
      while (j < Text.size() && IsIdentChar(Text[j]))
        ++j;
      Out.push_back({TokKind::IDENT, Text.substr(i, j - i), Line});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i + 1])))) {
      j = i;
      // A sign belongs to the number only right after an exponent letter: 1e+5 is one token, 1+5
      // is three.
      while (j < Text.size() && (IsIdentChar(Text[j]) || Text[j] == '.' || Text[j] == '\'' ||
                                 ((Text[j] == '+' || Text[j] == '-') && (Text[j - 1] == 'e' || Text[j - 1] == 'E' ||
                                                                         Text[j - 1] == 'p' || Text[j - 1] == 'P'))))
        ++j;
      Out.push_back({TokKind::NUMBER, Text.substr(i, j - i), Line});
      i = j;
    } else if (c == '"' || c == '\'') {
      std::string Value;
      j = i + 1;
      while (j < Text.size() && Text[j] != c) {
        // Escapes stay as written, backslash included. Taking the next character along with the
        // backslash keeps \" from ending the literal.
        if (Text[j] == '\\' && j + 1 < Text.size()) {
          Value += Text[j];
          ++j;
        }
        if (Text[j] == '\n')
          ++Line;
        Value += Text[j];
        ++j;
      }
      Out.push_back({c == '"' ? TokKind::STRING : TokKind::CHAR, Value, Line});
      i = j + 1;
    } else {
      static const char *const TWO[] = {"::", "->", "##", "&&", "||", "==", "!=", "<=", ">=", "<<", "+=", "-=",
                                        "*=", "/=", "|=", "&=", "^=", "++", "--", "%=", "..."};
      std::string Punct(1, c);
      // The first matching entry wins, and a character without a match stands alone, so <<= comes
      // out as << and =. An entry for >> would break ClosingAngle, which counts single > tokens.
      for (const char *pTwo : TWO) {
        size_t Length = std::char_traits<char>::length(pTwo);
        if (Text.compare(i, Length, pTwo) == 0) {
          Punct = pTwo;
          break;
        }
      }
      Out.push_back({TokKind::PUNCT, Punct, Line});
      i += Punct.size();
    }
  }
  return Out;
}

// Removes comments (keeping line feeds and literals) and takes the
// preprocessor directives out: their #define bodies become macros.
Source ReadSource(const fs::path &Root, const fs::path &File) {
  Source Out;
  Out.Path = fs::relative(File, Root).generic_string();
  // A file that cannot be opened leaves Raw empty, so the result has a path but no tokens or
  // macros.
  std::ifstream In(File, std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  const std::string Raw = Buffer.str();
  std::string Text;
  Text.reserve(Raw.size());
  for (size_t i = 0; i < Raw.size();) {
    if (Raw.compare(i, 2, "//") == 0) {
      while (i < Raw.size() && Raw[i] != '\n') {
        // A comment line continued by a backslash goes on.
        if (Raw[i] == '\\' && i + 1 < Raw.size() && Raw[i + 1] == '\n') {
          // Both characters are kept, so a directive that ends in such a comment still continues
          // on the next line.
          Text += "\\\n";
          i += 2;
          continue;
        }
        ++i;
      }
    } else if (Raw.compare(i, 2, "/*") == 0) {
      size_t End = Raw.find("*/", i + 2);
      // An unclosed comment runs to the end of the text: End + 2 is then exactly Raw.size().
      if (End == std::string::npos)
        End = Raw.size() - 2;
      for (size_t k = i; k < End + 2; ++k)
        if (Raw[k] == '\n')
          Text += '\n';
      Text += ' ';
      i = End + 2;
    } else if (Raw[i] == '"' || Raw[i] == '\'') {
      // A raw string keeps its text whatever it holds.
      if (Raw[i] == '"' && i > 0 && Raw[i - 1] == 'R') {
        size_t Open = Raw.find('(', i);
        std::string Delim = ")" + Raw.substr(i + 1, Open - i - 1) + "\"";
        size_t End = Raw.find(Delim, Open) + Delim.size();
        Text.append(Raw, i, End - i);
        i = End;
        continue;
      }
      char Quote = Raw[i];
      size_t j = i + 1;
      // An unescaped line feed ends the scan too, so an unpaired quote, such as an apostrophe in
      // an #error text, reaches no further than its own line.
      while (j < Raw.size() && Raw[j] != Quote && Raw[j] != '\n') {
        if (Raw[j] == '\\')
          ++j;
        ++j;
      }
      Text.append(Raw, i, j + 1 - i);
      i = j + 1;
    } else {
      Text += Raw[i++];
    }
  }
  // Directives, continued lines joined; the line feeds stay in place.
  std::string Code;
  Code.reserve(Text.size());
  int Line = 1;
  size_t i = 0;
  while (i < Text.size()) {
    size_t LineEnd = Text.find('\n', i);
    if (LineEnd == std::string::npos)
      LineEnd = Text.size();
    size_t First = Text.find_first_not_of(" \t", i);
    // On a blank line First equals LineEnd, or is npos at the end of the text, and both fail this
    // test.
    if (First < LineEnd && Text[First] == '#') {
      std::string Directive;
      int Lines = 0;
      size_t k = First + 1;
      while (k < Text.size()) {
        // A continued line keeps its line feed: the body's tokens keep their lines.
        if (Text[k] == '\\' && k + 1 < Text.size() && Text[k + 1] == '\n') {
          Directive += '\n';
          ++Lines;
          k += 2;
          continue;
        }
        if (Text[k] == '\n')
          break;
        Directive += Text[k++];
      }
      size_t d = Directive.find_first_not_of(" \t");
      // Other directives leave only blank lines behind, so the code in both branches of an #if and
      // #else stays in the tokens.
      if (d != std::string::npos && Directive.compare(d, 6, "define") == 0) {
        size_t n = Directive.find_first_not_of(" \t", d + 6);
        size_t e = n;
        while (e < Directive.size() && IsIdentChar(Directive[e]))
          ++e;
        Macro M;
        std::string Name = Directive.substr(n, e - n);
        size_t BodyStart = e;
        // Only a '(' directly after the name starts a parameter list; in #define A (1) the
        // brackets belong to the body.
        if (e < Directive.size() && Directive[e] == '(') {
          M.FunctionLike = true;
          size_t Close = Directive.find(')', e);
          std::string Params = Directive.substr(e + 1, Close - e - 1);
          std::stringstream P(Params);
          std::string Param;
          while (std::getline(P, Param, ',')) {
            Param.erase(0, Param.find_first_not_of(" \t\n"));
            Param.erase(Param.find_last_not_of(" \t\n") + 1);
            // Stored under the name the body uses for it, so body tokens can be matched against
            // Params.
            M.Params.push_back(Param == "..." ? "__VA_ARGS__" : Param);
          }
          BodyStart = Close + 1;
        }
        M.Body = Tokenize(Directive.substr(BodyStart), Line);
        M.File = Out.Path;
        M.Line = Line;
        // A later #define of the same name in this file replaces the earlier one.
        Out.Macros[Name] = M;
      }
      // A directive spread over three lines adds three line feeds, so the code after it keeps its
      // line numbers.
      Code.append(static_cast<size_t>(Lines) + 1, '\n');
      Line += Lines + 1;
      i = k + 1;
      continue;
    }
    Code.append(Text, i, LineEnd - i);
    Code += '\n';
    ++Line;
    i = LineEnd + 1;
  }
  Out.Tokens = Tokenize(Code, 1);
  return Out;
}

// The arguments of a call whose '(' is at Open: token ranges [first, last).
std::vector<std::pair<size_t, size_t>> Arguments(const std::vector<Token> &T, size_t Open, size_t *pClose) {
  std::vector<std::pair<size_t, size_t>> Args;
  int Depth = 0;
  size_t Start = Open + 1;
  // Starting on the bracket itself brings Depth to 1, and only commas at that depth split: f(a,
  // g(b, c)) gives two ranges.
  size_t i = Open;
  for (; i < T.size(); ++i) {
    const std::string &s = T[i].Text;
    // String tokens are stored without quotes, so a literal "(" would otherwise count as a
    // bracket.
    if (T[i].Kind != TokKind::PUNCT)
      continue;
    if (s == "(" || s == "[" || s == "{") {
      ++Depth;
    } else if (s == ")" || s == "]" || s == "}") {
      if (--Depth == 0) {
        // Empty brackets give no argument, but after a comma the last range is added even when
        // empty.
        if (i > Start || !Args.empty())
          Args.push_back({Start, i});
        break;
      }
    } else if (s == "," && Depth == 1) {
      Args.push_back({Start, i});
      Start = i + 1;
    }
  }
  if (pClose)
    *pClose = i;
  return Args;
}

// Lets Arguments do the walk and drops its ranges. The result is T.size() when the bracket never
// closes, so test it before indexing.
size_t Matching(const std::vector<Token> &T, size_t Open) {
  size_t Close = Open;
  Arguments(T, Open, &Close);
  return Close;
}

std::string Join(const std::vector<Token> &T, size_t First, size_t Last) {
  std::string Out;
  for (size_t i = First; i < Last; ++i) {
    // Out is still empty at First, which keeps T[i - 1] inside the range. The tokens of const int
    // x = 1 become const int x=1.
    if (!Out.empty() && (T[i].Kind == TokKind::IDENT || T[i].Kind == TokKind::NUMBER) &&
        (T[i - 1].Kind == TokKind::IDENT || T[i - 1].Kind == TokKind::NUMBER))
      Out += ' ';
    Out += T[i].Kind == TokKind::STRING ? "\"" + T[i].Text + "\"" : T[i].Text;
  }
  return Out;
}

// In A<B<int>> the depth goes 1, 2, 1, 0, so the last > is returned. The > in -> or >= does not
// count, being part of a longer token.
size_t ClosingAngle(const std::vector<Token> &T, size_t Open, size_t Last) {
  int Depth = 0;
  for (size_t i = Open; i < Last; ++i) {
    if (T[i].Text == "<")
      ++Depth;
    else if (T[i].Text == ">" && --Depth == 0)
      return i;
  }
  return Last;
}

// Loops because a member template of a class template has two prefixes. A template keyword without
// '<', as in an explicit instantiation, is not skipped.
size_t SkipTemplatePrefixes(const std::vector<Token> &T, size_t First, size_t Last) {
  size_t i = First;
  while (i < Last && T[i].Text == "template" && i + 1 < Last && T[i + 1].Text == "<")
    i = ClosingAngle(T, i + 1, Last) + 1;
  return i;
}

// Looks only at the token before k; that T[k] is a '(' is for the caller to ensure.
bool SpecifierBrackets(const std::vector<Token> &T, size_t k) {
  const std::string &Before = k > 0 ? T[k - 1].Text : "";
  return Before == "__attribute__" || Before == "decltype" || Before == "alignas" || Before == "noexcept" ||
         Before == "sizeof" || Before == "__declspec";
}

std::vector<Source> ReadFolders(const fs::path &Root, const std::vector<std::string> &Folders) {
  std::vector<Source> Sources;
  for (const std::string &Folder : Folders) {
    if (!fs::exists(Root / Folder))
      continue;
    // A name in Folders may also be a single file, which is read whatever its extension.
    if (fs::is_regular_file(Root / Folder)) {
      Sources.push_back(ReadSource(Root, Root / Folder));
      continue;
    }
    for (const auto &Entry : fs::recursive_directory_iterator(Root / Folder)) {
      std::string Ext = Entry.path().extension().string();
      if (Entry.is_regular_file() && (Ext == ".cpp" || Ext == ".h" || Ext == ".c" || Ext == ".hpp"))
        Sources.push_back(ReadSource(Root, Entry.path()));
    }
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(Sources.begin(), Sources.end(), [](const Source &a, const Source &b) { return a.Path < b.Path; });
  return Sources;
}

} // namespace SourceTokens_NS
