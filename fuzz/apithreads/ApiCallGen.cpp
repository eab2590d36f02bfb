// Writes the call table of the threaded API fuzzer: one row for every name of
// the library's export lists, with the names of its parameters as the headers
// declare them (the fuzzer takes the types from the declarations themselves),
// and the enumerators of every enumeration the headers name with a typedef.
// A listed name that no header declares stops the build: the table covers
// every exported call or there is no fuzzer.
//
//   zephrinhd_apicallgen OUT.inc --exports LIST... --headers HEADER...

#include "SourceTokens.h"

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace SourceTokens_NS;

namespace {

// The name a linker symbol gives a call: the plain name, or the name inside
// a C++ mangling (_Z<length><name>...).
std::string CallName(const std::string &Symbol) {
  if (Symbol.rfind("_Z", 0) != 0)
    return Symbol;
  size_t i = 2, Length = 0;
  while (i < Symbol.size() && std::isdigit(static_cast<unsigned char>(Symbol[i])))
    Length = Length * 10 + static_cast<size_t>(Symbol[i++] - '0');
  return Symbol.substr(i, Length);
}

bool IsTypeWord(const std::string &Word) {
  static const std::set<std::string> WORDS = {"const", "volatile", "struct", "enum",  "unsigned", "signed", "int",
                                              "char",  "long",     "short",  "float", "double",   "bool",   "void"};
  return WORDS.count(Word) != 0;
}

// The name of the parameter [First, Last): the identifier of a function
// pointer's brackets, else the last identifier when the tokens also hold a
// type; empty for a parameter given by its type alone.
std::string ParameterName(const std::vector<Token> &T, size_t First, size_t Last) {
  for (size_t k = First; k < Last; ++k)
    if (T[k].Text == "(") {
      for (size_t j = k + 1; j < Last && T[j].Text != ")"; ++j)
        if (T[j].Kind == TokKind::IDENT)
          return T[j].Text;
      return "";
    }
  size_t End = Last;
  while (End > First && T[End - 1].Text == "]") {
    while (End > First && T[End - 1].Text != "[")
      --End;
    --End;
  }
  if (End == First || T[End - 1].Kind != TokKind::IDENT || IsTypeWord(T[End - 1].Text))
    return "";
  size_t Words = 0;
  for (size_t k = First; k < End; ++k)
    if (T[k].Kind == TokKind::IDENT && T[k].Text != "const" && T[k].Text != "struct" && T[k].Text != "enum")
      ++Words;
  return Words >= 2 ? T[End - 1].Text : "";
}

struct Declaration {
  std::vector<std::string> Parameters;
  std::string Where;
};

// The exported declarations of a header (ZEP_EXPORT before the name in the
// same declaration) and its typedef'd enumerations.
void ReadHeader(const fs::path &File, std::map<std::string, Declaration> &Calls,
                std::map<std::string, std::vector<std::string>> &Enums) {
  const Source S = ReadSource(File.parent_path(), File);
  const std::vector<Token> &T = S.Tokens;
  size_t Start = 0; // first token of the current declaration
  for (size_t i = 0; i < T.size(); ++i) {
    const std::string &Text = T[i].Text;
    if (Text == ";" || Text == "{" || Text == "}") {
      Start = i + 1;
      continue;
    }
    if (Text == "enum" && i > 0 && T[i - 1].Text == "typedef") {
      size_t Open = i + 1;
      while (Open < T.size() && T[Open].Text != "{" && T[Open].Text != ";")
        ++Open;
      if (Open >= T.size() || T[Open].Text != "{")
        continue;
      const size_t Close = Matching(T, Open);
      if (Close + 1 >= T.size() || T[Close + 1].Kind != TokKind::IDENT)
        continue;
      std::vector<std::string> Names;
      bool ItemStart = true;
      for (size_t k = Open + 1; k < Close; ++k) {
        if (ItemStart && T[k].Kind == TokKind::IDENT)
          Names.push_back(T[k].Text);
        ItemStart = T[k].Text == ",";
      }
      Enums[T[Close + 1].Text] = Names;
      i = Close + 1;
      Start = i + 1;
      continue;
    }
    if (T[i].Kind != TokKind::IDENT || i + 1 >= T.size() || T[i + 1].Text != "(" ||
        (Text.rfind("ZEP_", 0) != 0 && Text.rfind("ZEPI_", 0) != 0))
      continue;
    bool Exported = false;
    for (size_t k = Start; k < i; ++k)
      Exported = Exported || T[k].Text == "ZEP_EXPORT";
    if (!Exported || Calls.count(Text))
      continue;
    size_t Close = 0;
    Declaration D;
    D.Where = File.filename().string() + ":" + std::to_string(T[i].Line);
    const auto Ranges = Arguments(T, i + 1, &Close);
    const bool NoParameters = Ranges.empty() || (Ranges.size() == 1 && Ranges[0].second - Ranges[0].first == 1 &&
                                                 T[Ranges[0].first].Text == "void");
    if (!NoParameters)
      for (const auto &[First, Last] : Ranges)
        D.Parameters.push_back(ParameterName(T, First, Last));
    Calls[Text] = D;
    i = Close;
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: zephrinhd_apicallgen OUT.inc --exports LIST... "
                 "--headers HEADER...\n";
    return 2;
  }
  std::vector<std::string> Lists, Headers;
  std::vector<std::string> *pInto = nullptr;
  for (int a = 2; a < argc; ++a) {
    const std::string Arg = argv[a];
    if (Arg == "--exports")
      pInto = &Lists;
    else if (Arg == "--headers")
      pInto = &Headers;
    else if (pInto)
      pInto->push_back(Arg);
  }
  std::map<std::string, Declaration> Calls;
  std::map<std::string, std::vector<std::string>> Enums;
  for (const std::string &Header : Headers)
    ReadHeader(Header, Calls, Enums);

  std::vector<std::string> Names;
  std::set<std::string> Seen;
  for (const std::string &List : Lists) {
    std::ifstream In(List);
    if (!In) {
      std::cerr << "zephrinhd_apicallgen: cannot read " << List << "\n";
      return 1;
    }
    std::string Line;
    while (std::getline(In, Line)) {
      if (Line.empty() || Line[0] == '#')
        continue;
      const std::string Name = CallName(Line);
      if (Seen.insert(Name).second)
        Names.push_back(Name);
    }
  }
  int Missing_i = 0;
  for (const std::string &Name : Names)
    if (!Calls.count(Name)) {
      std::cerr << "zephrinhd_apicallgen: no header declares the exported " << Name << "\n";
      ++Missing_i;
    }
  if (Missing_i)
    return 1;

  std::ofstream Out(argv[1]);
  Out << "// Generated by zephrinhd_apicallgen from the export lists and the "
         "headers.\n";
  for (const auto &[Type, Values] : Enums) {
    if (Values.empty())
      continue;
    Out << "ZEPFUZZ_ENUM(" << Type;
    for (const std::string &Value : Values)
      Out << ", " << Value;
    Out << ")\n";
  }
  for (const std::string &Name : Names) {
    // A call without parameters has a macro of its own (an empty variadic
    // argument is C++20).
    Out << (Calls[Name].Parameters.empty() ? "ZEPFUZZ_CALL0(" : "ZEPFUZZ_CALL(") << Name;
    for (const std::string &Parameter : Calls[Name].Parameters)
      Out << ", \"" << Parameter << "\"";
    Out << ") // " << Calls[Name].Where << "\n";
  }
  return Out ? 0 : 1;
}
