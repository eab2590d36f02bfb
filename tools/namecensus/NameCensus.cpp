// namecensus: every name of the reviewed list (Names.txt) is in the sources
// under its spelling and shape, or the list says what the code has instead.
//
//   namecensus ROOT NAMES [--list FILE]
//
// ROOT is the source tree (core/, driver/, Repository/, audio/, vbi/,
// vbidata/, kernel/, troubleshooter/, include/ are read as tokens, comments
// and literals apart). NAMES holds one name a line: "kind<TAB>name", and a
// third column "otherwise: <what the code has> - <why>" where the code spells
// or shapes it otherwise ('#' starts a comment). What each kind asks of the
// sources:
//   class, functor  a definition "class N" or "struct N" with a body or a base
//   struct          a definition "struct N", "class N" or "union N"
//   enum            a definition "enum N" (or "enum class N")
//   type            a definition of N as a struct, class, union or enum
//   constant        N an enumerator, a macro, a typedef, a type or a
//                   constant defined at namespace or class scope
//   function        N declared or defined as a function ("T N(", "S::N(",
//                   "~N(" for a destructor)
//   method S::N     N declared in the body of a class or struct S, or
//                   defined as "S::N("
//   member S::N     N named in the body of S, or defined as "S::N"
//   field           N named in the body of a class, struct or union (S::N:
//                   in the body of S)
//   name            N an identifier of the sources
//   parameter F P   P named in the parentheses of a declaration of F (F may
//                   be S::F)
//   unit            a source file N.h, N.cpp or N.def of those folders
// --list writes "kind<TAB>name<TAB>found|otherwise|MISSING" for every name.
// It exits 1, naming them, when a listed name is missing and not marked.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class TokKind { IDENT, NUMBER, LITERAL, PUNCT };

struct Token {
  TokKind Kind;
  std::string Text;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Tokens of a source: comments dropped, literals kept whole, "#" "define"
// stay tokens so macros are seen.
std::vector<Token> Tokenize(const std::string &Text) {
  std::vector<Token> Out;
  size_t i = 0;
  const size_t n = Text.size();
  while (i < n) {
    char c = Text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (Text.compare(i, 2, "//") == 0) {
      i = Text.find('\n', i);
      if (i == std::string::npos)
        i = n;
    } else if (Text.compare(i, 2, "/*") == 0) {
      size_t End = Text.find("*/", i + 2);
      i = End == std::string::npos ? n : End + 2;
    } else if (c == 'R' && i + 1 < n && Text[i + 1] == '"' && (i == 0 || !IsIdentChar(Text[i - 1]))) {
      size_t Open = Text.find('(', i);
      std::string Delim = ")" + Text.substr(i + 2, Open - i - 2) + "\"";
      size_t End = Text.find(Delim, Open);
      End = End == std::string::npos ? n : End + Delim.size();
      Out.push_back({TokKind::LITERAL, Text.substr(i, End - i)});
      i = End;
    } else if (IsIdentStart(c)) {
      size_t j = i;
      while (j < n && IsIdentChar(Text[j]))
        ++j;
      Out.push_back({TokKind::IDENT, Text.substr(i, j - i)});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < n && (IsIdentChar(Text[j]) || Text[j] == '.' || Text[j] == '\''))
        ++j;
      Out.push_back({TokKind::NUMBER, Text.substr(i, j - i)});
      i = j;
    } else if (c == '"' || c == '\'') {
      size_t j = i + 1;
      while (j < n && Text[j] != c && Text[j] != '\n') {
        if (Text[j] == '\\')
          ++j;
        ++j;
      }
      Out.push_back({TokKind::LITERAL, Text.substr(i, j + 1 - i)});
      i = j + 1;
    } else if (Text.compare(i, 2, "::") == 0 || Text.compare(i, 2, "->") == 0 || Text.compare(i, 2, "&&") == 0) {
      Out.push_back({TokKind::PUNCT, Text.substr(i, 2)});
      i += 2;
    } else {
      Out.push_back({TokKind::PUNCT, std::string(1, c)});
      ++i;
    }
  }
  return Out;
}

// Words before "N(" that make it a call or an expression, not a declaration.
const std::set<std::string> NOT_A_TYPE = {"return", "else", "case", "new", "delete", "throw", "sizeof", "do",
                                          "goto", "co_return", "co_await", "alignof", "decltype", "typeid"};

struct Census {
  std::set<std::string> Idents;
  std::map<std::string, std::set<std::string>> TypeDefs; // name -> {class, struct, union, enum}
  std::set<std::string> Typedefs;                        // "typedef ... N;" and "using N ="
  std::set<std::string> Macros;
  std::set<std::string> Enumerators;
  std::set<std::string> Constants; // "N =", "N[", "N{" after a type word
  std::set<std::string> Functions; // declared or defined
  std::set<std::string> Qualified; // "S::N" written anywhere
  std::map<std::string, std::set<std::string>> BodyMethods; // class -> names declared "N(" at its depth
  std::map<std::string, std::set<std::string>> BodyNames;   // class -> every identifier of its body
  std::set<std::string> FieldNames;                         // every identifier of a class body
  std::map<std::string, std::set<std::string>> ParamNames;  // function -> identifiers of its parentheses
  std::set<std::string> TableNames; // named by a row of a data table (.def rows, .tsv columns)
  std::set<std::string> MacroDeclared; // "MACRO(N, ...)" at declaration level
  std::set<std::string> Destructors;   // "~N(" 
  std::set<std::string> Units;         // the files' names without extension

  void Read(const std::vector<Token> &T, bool Table);
  // The names of the body opened at T[Open] of a class (Class) or a namespace.
  void ReadBody(const std::vector<Token> &T, size_t Open, const std::string &Scope, bool Class);
};

size_t Match(const std::vector<Token> &T, size_t Open) {
  const std::string OpenText = T[Open].Text;
  const std::string CloseText = OpenText == "(" ? ")" : OpenText == "{" ? "}" : "]";
  int Depth = 0;
  for (size_t i = Open; i < T.size(); ++i) {
    if (T[i].Kind != TokKind::PUNCT)
      continue;
    if (T[i].Text == OpenText)
      ++Depth;
    else if (T[i].Text == CloseText && --Depth == 0)
      return i;
  }
  return T.size();
}

bool IsDeclarator(const std::vector<Token> &T, size_t i) {
  if (i == 0)
    return false;
  const Token &p = T[i - 1];
  if (p.Kind == TokKind::IDENT)
    return NOT_A_TYPE.count(p.Text) == 0;
  return p.Text == "*" || p.Text == "&" || p.Text == "&&" || p.Text == "::" || p.Text == "~" || p.Text == ">";
}

void Census::ReadBody(const std::vector<Token> &T, size_t Open, const std::string &Scope, bool Class) {
  const size_t Close = Match(T, Open);
  int Depth = 0;
  for (size_t e = Open + 1; e < Close; ++e) {
    const std::string &s = T[e].Text;
    if (s == "{")
      ++Depth;
    else if (s == "}")
      --Depth;
    if (T[e].Kind != TokKind::IDENT)
      continue;
    BodyNames[Scope].insert(s);
    if (Class)
      FieldNames.insert(s);
    // A namespace's functions are declared with a type before them.
    if (Depth == 0 && e + 1 < Close && T[e + 1].Text == "(" && (Class || IsDeclarator(T, e)))
      BodyMethods[Scope].insert(s);
  }
}

bool IsMacroName(const std::string &s) {
  bool Upper = false;
  for (char c : s) {
    if (std::islower(static_cast<unsigned char>(c)))
      return false;
    Upper = Upper || std::isupper(static_cast<unsigned char>(c));
  }
  return Upper;
}

void Census::Read(const std::vector<Token> &T, bool Table) {
  for (size_t i = 0; i < T.size(); ++i) {
    const Token &t = T[i];
    if (t.Kind != TokKind::IDENT)
      continue;
    Idents.insert(t.Text);
    if (Table)
      TableNames.insert(t.Text);
    const bool HasNext = i + 1 < T.size();
    // A declaration written by a macro: "GETTER(N, ...)" after ';', '{', '}' or an access label.
    if (IsMacroName(t.Text) && i + 2 < T.size() && T[i + 1].Text == "(" && T[i + 2].Kind == TokKind::IDENT &&
        (i == 0 || T[i - 1].Text == ";" || T[i - 1].Text == "{" || T[i - 1].Text == "}" || T[i - 1].Text == ":" ||
         T[i - 1].Text == ")")) {
      MacroDeclared.insert(T[i + 2].Text);
      if (Table)
        TableNames.insert(T[i + 2].Text);
    }
    // The enumeration tables (Repository/Enums) define their enumerations by "enum<TAB>_NAME" rows.
    if (Table && t.Text == "enum" && (i == 0 || T[i - 1].Text != "(") && HasNext && T[i + 1].Kind == TokKind::IDENT)
      TypeDefs[T[i + 1].Text].insert("enum");
    if (t.Text == "namespace" && HasNext && T[i + 1].Kind == TokKind::IDENT) {
      // "namespace A::B {" names its body after B.
      size_t k = i + 1;
      while (k + 2 < T.size() && T[k + 1].Text == "::" && T[k + 2].Kind == TokKind::IDENT)
        k += 2;
      if (k + 1 >= T.size() || T[k + 1].Text != "{")
        continue;
      ReadBody(T, k + 1, T[k].Text, false);
      continue;
    }
    if (t.Text == "define" && i > 0 && T[i - 1].Text == "#" && HasNext) {
      Macros.insert(T[i + 1].Text);
      continue;
    }
    if (t.Text == "typedef") {
      // The last identifier before the ';' at this depth (and "*PN" names).
      int Depth = 0;
      for (size_t k = i + 1; k < T.size(); ++k) {
        const std::string &s = T[k].Text;
        if (s == "{" || s == "(" || s == "[")
          ++Depth;
        else if (s == "}" || s == ")" || s == "]")
          --Depth;
        else if (Depth == 0 && s == ";")
          break;
        else if (Depth == 0 && T[k].Kind == TokKind::IDENT && k + 1 < T.size() &&
                 (T[k + 1].Text == ";" || T[k + 1].Text == "," || T[k + 1].Text == "["))
          Typedefs.insert(s);
        else if (T[k].Kind == TokKind::IDENT && k > 0 && T[k - 1].Text == "*" && k + 1 < T.size() &&
                 T[k + 1].Text == ")")
          Typedefs.insert(s); // function pointer types
      }
      continue;
    }
    if (t.Text == "using" && i + 2 < T.size() && T[i + 1].Kind == TokKind::IDENT && T[i + 2].Text == "=") {
      Typedefs.insert(T[i + 1].Text);
      continue;
    }
    if ((t.Text == "class" || t.Text == "struct" || t.Text == "union" || t.Text == "enum") && HasNext) {
      if (i > 0 && T[i - 1].Text == "enum")
        continue;
      size_t k = i + 1;
      if (t.Text == "enum" && (T[k].Text == "class" || T[k].Text == "struct"))
        ++k;
      // Attributes and alignment specifiers before the name.
      while (k < T.size() && (T[k].Text == "[" || T[k].Text == "alignas" || T[k].Text == "__attribute__")) {
        size_t Open = T[k].Text == "[" ? k : k + 1;
        k = Match(T, Open) + 1;
      }
      if (k >= T.size() || T[k].Kind != TokKind::IDENT)
        continue;
      const std::string Name = T[k].Text;
      size_t j = k + 1;
      if (j < T.size() && T[j].Text == "final")
        ++j;
      // A macro giving the underlying type: "enum _ZEP_GPIO ZEP_ENUM_BASE {".
      if (t.Text == "enum" && j < T.size() && T[j].Kind == TokKind::IDENT && IsMacroName(T[j].Text))
        ++j;
      if (j < T.size() && T[j].Text == "<") // a specialisation
        continue;
      if (j >= T.size() || !(T[j].Text == "{" || T[j].Text == ":"))
        continue;
      size_t Open = j;
      while (Open < T.size() && T[Open].Text != "{" && T[Open].Text != ";")
        ++Open;
      if (Open >= T.size() || T[Open].Text != "{")
        continue;
      TypeDefs[Name].insert(t.Text);
      if (t.Text == "enum") {
        const size_t Close = Match(T, Open);
        for (size_t e = Open + 1; e < Close; ++e)
          if (T[e].Kind == TokKind::IDENT && (T[e - 1].Text == "{" || T[e - 1].Text == ","))
            Enumerators.insert(T[e].Text);
        continue;
      }
      ReadBody(T, Open, Name, true);
      continue;
    }
    if (i > 0 && T[i - 1].Text == "~" && HasNext && T[i + 1].Text == "(")
      Destructors.insert("~" + t.Text);
    if (i + 2 < T.size() && T[i + 1].Text == "::" && T[i + 2].Kind == TokKind::IDENT)
      Qualified.insert(t.Text + "::" + T[i + 2].Text);
    if (i + 3 < T.size() && T[i + 1].Text == "::" && T[i + 2].Text == "~")
      Qualified.insert(t.Text + "::~" + T[i + 3].Text);
    if (HasNext && T[i + 1].Text == "(" && IsDeclarator(T, i)) {
      Functions.insert(t.Text);
      size_t Close = Match(T, i + 1);
      for (size_t e = i + 2; e < Close; ++e)
        if (T[e].Kind == TokKind::IDENT)
          ParamNames[t.Text].insert(T[e].Text);
    }
    if (HasNext && (T[i + 1].Text == "=" || T[i + 1].Text == "[" || T[i + 1].Text == "{") && i > 0 &&
        (T[i - 1].Kind == TokKind::IDENT || T[i - 1].Text == "*") && NOT_A_TYPE.count(T[i - 1].Text) == 0)
      Constants.insert(t.Text);
  }
}

std::string Trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool Has(const std::set<std::string> &s, const std::string &n) { return s.count(n) != 0; }

// Whether the sources hold Name as its Kind asks (see the header comment).
bool Found(const Census &C, const std::string &Kind, const std::string &Name) {
  auto Defined = [&](std::initializer_list<const char *> Keywords) {
    auto it = C.TypeDefs.find(Name);
    if (it == C.TypeDefs.end())
      return false;
    for (const char *k : Keywords)
      if (it->second.count(k))
        return true;
    return false;
  };
  const size_t Colons = Name.rfind("::");
  const std::string Scope = Colons == std::string::npos ? "" : Name.substr(0, Colons);
  const std::string Member = Colons == std::string::npos ? Name : Name.substr(Colons + 2);
  auto InBody = [&](const std::map<std::string, std::set<std::string>> &Bodies) {
    auto it = Bodies.find(Scope);
    return it != Bodies.end() && it->second.count(Member) != 0;
  };
  if (Kind == "class" || Kind == "functor")
    return Defined({"class", "struct"});
  if (Kind == "struct")
    return Defined({"struct", "class", "union"});
  if (Kind == "enum")
    return Defined({"enum"});
  if (Kind == "type")
    return Defined({"struct", "class", "union", "enum"});
  if (Kind == "constant")
    return Has(C.Enumerators, Name) || Has(C.Macros, Name) || Has(C.Typedefs, Name) || C.TypeDefs.count(Name) ||
           Has(C.Constants, Name) || Has(C.TableNames, Name);
  if (Kind == "function" && Name[0] == '~')
    return Has(C.Destructors, Name);
  if (Kind == "function")
    return Has(C.Functions, Name) || Has(C.MacroDeclared, Name);
  if (Kind == "method")
    return InBody(C.BodyMethods) || Has(C.Qualified, Name) || (Has(C.MacroDeclared, Member) && InBody(C.BodyNames));
  if (Kind == "member")
    return InBody(C.BodyNames) || Has(C.Qualified, Name);
  if (Kind == "field")
    return Scope.empty() ? Has(C.FieldNames, Name) : InBody(C.BodyNames) || Has(C.Qualified, Name);
  if (Kind == "name")
    return Has(C.Idents, Name);
  if (Kind == "unit")
    return Has(C.Units, Name);
  if (Kind == "parameter") {
    const size_t Space = Name.find(' ');
    std::string Function = Name.substr(0, Space);
    const std::string Param = Name.substr(Space + 1);
    const size_t c = Function.rfind("::");
    if (c != std::string::npos)
      Function = Function.substr(c + 2);
    auto it = C.ParamNames.find(Function);
    return it != C.ParamNames.end() && it->second.count(Param) != 0;
  }
  std::cerr << "namecensus: unknown kind " << Kind << " (" << Name << ")\n";
  return false;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: namecensus ROOT NAMES [--list FILE]\n";
    return 2;
  }
  const fs::path Root = argv[1];
  const std::string NamesFile = argv[2];
  std::string ListFile;
  for (int a = 3; a + 1 < argc; ++a)
    if (std::string(argv[a]) == "--list")
      ListFile = argv[a + 1];

  Census C;
  const char *const DIRS[] = {"core", "driver", "Repository", "audio", "vbi", "vbidata", "kernel", "troubleshooter",
                              "include"};
  const std::set<std::string> EXTENSIONS = {".h", ".hpp", ".c", ".cpp", ".inl", ".def", ".tsv"};
  size_t Files = 0;
  for (const char *Dir : DIRS) {
    if (!fs::exists(Root / Dir))
      continue;
    for (const auto &E : fs::recursive_directory_iterator(Root / Dir)) {
      if (!E.is_regular_file() || !EXTENSIONS.count(E.path().extension().string()))
        continue;
      C.Units.insert(E.path().stem().string());
      std::ifstream In(E.path(), std::ios::binary);
      std::stringstream Buffer;
      Buffer << In.rdbuf();
      const std::string Extension = E.path().extension().string();
      C.Read(Tokenize(Buffer.str()), Extension == ".def" || Extension == ".tsv");
      ++Files;
    }
  }

  std::ifstream In(NamesFile);
  if (!In) {
    std::cerr << "namecensus: cannot read " << NamesFile << "\n";
    return 2;
  }
  std::ofstream List;
  if (!ListFile.empty())
    List.open(ListFile);
  std::string Line;
  int LineNo = 0;
  size_t Listed = 0, FoundCount = 0, Marked = 0, StaleMarks = 0;
  std::vector<std::string> Missing;
  while (std::getline(In, Line)) {
    ++LineNo;
    if (Trim(Line).empty() || Trim(Line)[0] == '#')
      continue;
    std::vector<std::string> Cols;
    std::stringstream S(Line);
    std::string Col;
    while (std::getline(S, Col, '\t'))
      Cols.push_back(Trim(Col));
    if (Cols.size() < 2) {
      std::cerr << NamesFile << ":" << LineNo << ": expected kind<TAB>name\n";
      return 2;
    }
    const bool Otherwise = Cols.size() > 2 && Cols[2].rfind("otherwise:", 0) == 0;
    ++Listed;
    const bool Is = Found(C, Cols[0], Cols[1]);
    const char *Verdict = Is ? "found" : Otherwise ? "otherwise" : "MISSING";
    if (Is && Otherwise)
      ++StaleMarks; // kept: the mark may say the shape differs though the name exists
    if (Is)
      ++FoundCount;
    else if (Otherwise)
      ++Marked;
    else
      Missing.push_back(Cols[0] + "\t" + Cols[1] + "\t(" + NamesFile + ":" + std::to_string(LineNo) + ")");
    if (List)
      List << Cols[0] << '\t' << Cols[1] << '\t' << Verdict << '\n';
  }
  std::cout << "namecensus: " << Files << " files, " << Listed << " names, " << FoundCount << " found ("
            << StaleMarks << " of them marked otherwise for their shape), " << Marked << " marked otherwise, "
            << Missing.size() << " missing\n";
  for (const std::string &m : Missing)
    std::cout << "missing: " << m << "\n";
  return Missing.empty() ? 0 : 1;
}
