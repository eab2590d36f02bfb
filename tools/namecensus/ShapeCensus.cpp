// shapecensus: every shape of the reviewed list (Shapes.txt) is the shape the
// code declares, read with the C++ front end (libclang), or the list says what
// the code has instead and why. HELP below (shapecensus --help) says how it
// reads the code and the list, the kinds of rows and how types compare.

#include <clang-c/CXCompilationDatabase.h>
#include <clang-c/Index.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const HELP =
    "shapecensus: every shape of the reviewed list (Shapes.txt) is the shape the\n"
    "code declares, read with the C++ front end (libclang), or the list says what\n"
    "the code has instead and why.\n"
    "\n"
    "  shapecensus ROOT SHAPES [--compdb BUILD_DIR] [--jobs N] [--list FILE]\n"
    "              [--exports FILE]... [--without KIND]...\n"
    "  shapecensus --help\n"
    "\n"
    "The headers (.h, .hpp) of ROOT's source folders (core/, driver/,\n"
    "Repository/, audio/, vbi/, vbidata/, kernel/, troubleshooter/, include/) are\n"
    "parsed, one translation unit a folder holding all its headers, function\n"
    "bodies skipped; only declarations in those folders are read. With --compdb\n"
    "the include paths, macros and language standard are those of BUILD_DIR's\n"
    "compile_commands.json for the sources of those folders (and the build\n"
    "tree's unity sources, which stand for them); without it ROOT alone is on the\n"
    "include path. What only a .cpp declares is not read: a row of a function a\n"
    "source file alone declares finds no declaration, and a header's overload of\n"
    "another signature does not stand for it. A front-end error leaves no\n"
    "verdict: the census stops with exit 2.\n"
    "\n"
    "SHAPES holds one shape a line, \"kind<TAB>name<TAB>shape\", and a fourth column\n"
    "\"otherwise: <the code's shape> — <why>\" where the code shapes it otherwise;\n"
    "the why may be a rule, \"rule<TAB>R-ID<TAB>text\" ('#' starts a comment).\n"
    "A fields row that leaves a field's name open (\"unstated\") says why in a\n"
    "last column \"names: <why>\" (the descriptions give that member by its\n"
    "meaning or type alone, say), and a vtable row with a slot that carries no\n"
    "signature in a last column \"signatures: <why>\": an open entry without its\n"
    "why fails, and so does a why on a row with no such entry left open.\n"
    "  function S::N  (T1, T2) -> R   N in class or namespace S (or a free N)\n"
    "                 takes exactly those parameter types and returns R (\"-> R\"\n"
    "                 may be left out; \"unstated\" stands for a type the list\n"
    "                 does not fix, \"(...)\" for parameters it does not fix)\n"
    "  fields S       n1: T1; n2: T2  the non-static data members of S, in order,\n"
    "                 with their names (\"unstated\" for any) and types (\"-\":\n"
    "                 none)\n"
    "  bases S        B1, B2          the direct bases of S, in order (\"-\": none;\n"
    "                 \"B1, ...\" B1 among them, the others not fixed)\n"
    "  vtable S       f1, f2          the virtual functions S declares or\n"
    "                 overrides (\"~S\" its destructor, when S declares one), by\n"
    "                 name, in the order S declares them (\"-\": none); an\n"
    "                 overload is named once a declaration; an entry\n"
    "                 \"f(T1, T2) -> R\" also gives that slot's signature\n"
    "A name \"A::B::N\" is the record or function N whose enclosing namespaces\n"
    "and classes end with A::B: as many of them as tell it from a same-named one\n"
    "elsewhere; \"::A::B::N\" gives them all, \"::N\" one of the global scope. A\n"
    "record name that stands for two records is refused, naming both. A function\n"
    "name that answers in several classes or namespaces is the row of each of\n"
    "them: each declares the listed signature, one that fits elsewhere does not\n"
    "stand for it (an override counts in the scope of the operation it\n"
    "overrides: one operation, one scope). Two rows of one name that fix two\n"
    "different types (a type one spells and another its canonical type, say)\n"
    "list two overloads: each needs a declaration of its own.\n"
    "With --exports (one exported name a line, typed names mangled), every\n"
    "exported call has its function row.\n"
    "\n"
    "Types compare by their spelling or their canonical type, after these\n"
    "normalisations (the lists write the types of their sources' dialect):\n"
    "  - namespaces, \"struct\"/\"class\"/\"enum\"/\"union\"/\"typename\" and blanks\n"
    "    apart; \"T const\" as \"const T\"; a function pointer's parameter name\n"
    "    (\"void (*pDone)(u32)\") apart;\n"
    "  - integer types by their width, whatever writes them: the builtin words\n"
    "    (unsigned int, long long, unsigned char, short, ... on this LP64\n"
    "    target: long and long long are 64-bit), the short names u8 u16 u32 u64,\n"
    "    i8 ... i64, s8 ... s64, and UCHAR, USHORT, UINT, ULONG, DWORD (32-bit\n"
    "    unsigned, as the conventions map them), ULONGLONG, LONG, LONGLONG,\n"
    "    become uint8_t ... int64_t; char, signed char and unsigned char stay\n"
    "    three types (char, int8_t, uint8_t); bool, float, double stay;\n"
    "  - _ZEP_ERRORCODE (and ZEP_ERRORCODE), the result of every exported call,\n"
    "    is its unsigned 32-bit integer, uint32_t;\n"
    "  - a public enumeration and its typedef (_ZEP_X, ZEP_X) are one type (the\n"
    "    canonical type);\n"
    "  - a name the code declares as a typedef or alias, in a listed type, stands\n"
    "    for the type it names (SKEL_BOARD_MODEL_TYPE for uint32_t).\n"    "A type written \"8-bit\", \"16-bit\", \"32-bit\" or \"64-bit\" (a width the\n"
    "descriptions give without the type) is any integer, enumeration or bool type\n"
    "of that width; \"32-bit*\" (and the others) a pointer to one, const or not;\n"
    "\"32-bit[2]\" (\"32-bit[4][3]\") an array of such values with those bounds.\n"
    "A type or name a row leaves open is \"unstated\" where the descriptions give\n"
    "none (or give different ones for the several scopes the row stands for);\n"
    "\"?\" is one not yet read against them, and fails: the row writes the type\n"
    "or name its description gives, or \"unstated\".\n"
    "A marked line must give the code's shape as the census prints it: a mark that\n"
    "no longer says what the code has (the code changed, or now matches the list)\n"
    "fails too, and so does a marked row whose own shape no mark could stand\n"
    "beside: each listed type akin to one of the code's (the same, or holding\n"
    "the same thing by reference, pointer, const, owned or in a list, through a\n"
    "base or derived class or a record the code's begins with; or both of an\n"
    "integer width; an enumeration the code does not declare under\n"
    "R-ENUM-AS-U32, a configuration record under R-BOARD-CONFIG-VALUE, one\n"
    "record for another under a mark of its own reason), in order or matched\n"
    "one to one where the mark reorders them; an enumeration's value written\n"
    "as a type is never akin. A marked record's fields compare by name, and\n"
    "by type where a mark of rules keeps their count. It exits 1, naming them, on a difference not marked or a stale\n"
    "mark, on an exported call without a row, and on a named record defined in\n"
    "two places (one name, two layouts in one program). It prints, with the\n"
    "verdicts, how many rows are read (no \"?\" left), how many function rows fix\n"
    "every type, how many fields rows name every field (and how many field\n"
    "entries are named, how many leave their type open) and how many virtual\n"
    "slots carry their signature.\n"
    "\n"
    "--without KIND leaves one kind of comparison out, for the tests that show\n"
    "each kind finds its fixture: widths (the integer and error-code\n"
    "normalisations), aliases (the code's typedefs), scope (a name answers in\n"
    "one scope), headers (read .cpp\n"
    "files too), slots (vtable signatures), overloads (two rows, two\n"
    "declarations), exports, unread (a \"?\" left in a row), bitwidths (a\n"
    "width for a type), marked (a marked row's own form), open (a field name\n"
    "or a slot signature left open says why).\n";

const char *const DIRS[] = {"core", "driver", "Repository", "audio", "vbi", "vbidata", "kernel", "troubleshooter",
                            "include"};

// The kinds of comparison a run leaves out (--without KIND), for the tests
// that show each kind is what finds its fixture.
std::set<std::string> Without;
bool Checks(const char *k) { return !Without.count(k); }

std::string Str(CXString s) {
  const char *c = clang_getCString(s);
  std::string Out = c ? c : "";
  clang_disposeString(s);
  return Out;
}

std::string Trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The integer types written by their width, whichever dialect writes them: the
// words of a builtin integer type (on this LP64 target), the short names of
// the lists (u8 ... u64, i8 ... i64, s8 ... s64) and the Windows-style names
// (UCHAR, USHORT, UINT, ULONG, DWORD, ULONGLONG, LONG, LONGLONG) all become
// uint8_t ... int64_t, and the error code (_ZEP_ERRORCODE) uint32_t; char,
// bool, floating types and every other name stay.
std::vector<std::string> Widths(const std::vector<std::string> &Tok) {
  static const std::map<std::string, std::string> Names = {
      {"u8", "uint8_t"},        {"u16", "uint16_t"},      {"u32", "uint32_t"},       {"u64", "uint64_t"},
      {"i8", "int8_t"},         {"i16", "int16_t"},       {"i32", "int32_t"},        {"i64", "int64_t"},
      {"s8", "int8_t"},         {"s16", "int16_t"},       {"s32", "int32_t"},        {"s64", "int64_t"},
      {"UCHAR", "uint8_t"},     {"USHORT", "uint16_t"},   {"UINT", "uint32_t"},      {"ULONG", "uint32_t"},
      {"DWORD", "uint32_t"},    {"ULONGLONG", "uint64_t"}, {"LONG", "int32_t"},      {"LONGLONG", "int64_t"},
      // The result of every exported call: an unsigned 32-bit error code.
      {"_ZEP_ERRORCODE", "uint32_t"}, {"ZEP_ERRORCODE", "uint32_t"}};
  auto Builtin = [](const std::string &t) {
    return t == "unsigned" || t == "signed" || t == "short" || t == "long" || t == "int" || t == "char";
  };
  std::vector<std::string> Out;
  for (size_t i = 0; i < Tok.size();) {
    const auto n = Names.find(Tok[i]);
    if (n != Names.end()) {
      Out.push_back(n->second);
      ++i;
      continue;
    }
    if (!Builtin(Tok[i])) {
      Out.push_back(Tok[i++]);
      continue;
    }
    size_t j = i;
    bool Unsigned = false, Signed = false, Short = false, Char = false;
    int Longs = 0;
    for (; j < Tok.size() && Builtin(Tok[j]); ++j) {
      Unsigned |= Tok[j] == "unsigned";
      Signed |= Tok[j] == "signed";
      Short |= Tok[j] == "short";
      Char |= Tok[j] == "char";
      Longs += Tok[j] == "long";
    }
    const std::string U = Unsigned ? "uint" : "int";
    if (j < Tok.size() && Tok[j] == "double")
      for (; i < j; ++i) // long double
        Out.push_back(Tok[i]);
    else if (Char)
      Out.push_back(Unsigned ? "uint8_t" : Signed ? "int8_t" : "char");
    else if (Short)
      Out.push_back(U + "16_t");
    else if (Longs > 0)
      Out.push_back(U + "64_t");
    else
      Out.push_back(U + "32_t");
    i = j;
  }
  return Out;
}

// One form for a type's spelling: no namespace qualifiers, no elaborating
// keyword, blanks only between two words, "T const*" turned to "const T*".
std::string Normalize(const std::string &Type) {
  std::vector<std::string> Tok;
  for (size_t i = 0; i < Type.size();) {
    if (std::isspace(static_cast<unsigned char>(Type[i]))) {
      ++i;
    } else if (IsIdent(Type[i])) {
      size_t j = i;
      while (j < Type.size() && IsIdent(Type[j]))
        ++j;
      Tok.push_back(Type.substr(i, j - i));
      i = j;
    } else if (Type.compare(i, 2, "::") == 0) {
      Tok.push_back("::");
      i += 2;
    } else {
      Tok.push_back(std::string(1, Type[i]));
      ++i;
    }
  }
  std::vector<std::string> Out;
  for (size_t i = 0; i < Tok.size(); ++i) {
    const std::string &t = Tok[i];
    if (t == "struct" || t == "class" || t == "enum" || t == "union" || t == "typename")
      continue;
    // "(*pName)": a function pointer's parameter name is no part of its type.
    if (IsIdent(t[0]) && i >= 2 && Tok[i - 1] == "*" && Tok[i - 2] == "(" && i + 1 < Tok.size() && Tok[i + 1] == ")")
      continue;
    if (t == "::") {
      if (!Out.empty() && IsIdent(Out.back()[0]))
        Out.pop_back(); // the qualifier before
      continue;
    }
    // "X const" at the start (a simple type then const): "const X".
    if (t == "const" && Out.size() >= 1 && IsIdent(Out.back()[0]) && Out.back() != "const" &&
        std::find(Out.begin(), Out.end(), "const") == Out.end() &&
        std::all_of(Out.begin(), Out.end(), [](const std::string &o) { return IsIdent(o[0]); })) {
      Out.insert(Out.begin(), "const");
      continue;
    }
    Out.push_back(t);
  }
  if (Checks("widths"))
    Out = Widths(Out);
  std::string s;
  for (size_t i = 0; i < Out.size(); ++i) {
    if (i > 0 && IsIdent(Out[i][0]) && IsIdent(Out[i - 1][0]))
      s += ' ';
    s += Out[i];
  }
  return s;
}

// Splits at the commas (or Sep) outside brackets.
std::vector<std::string> SplitTop(const std::string &s, char Sep) {
  std::vector<std::string> Out;
  int Depth = 0;
  std::string Cur;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<' || c == '(' || c == '[')
      ++Depth;
    else if ((c == '>' && (i == 0 || s[i - 1] != '-')) || c == ')' || c == ']') // not the arrow "->"
      --Depth;
    if (c == Sep && Depth == 0) {
      Out.push_back(Trim(Cur));
      Cur.clear();
    } else {
      Cur += c;
    }
  }
  if (!Trim(Cur).empty() || !Out.empty())
    Out.push_back(Trim(Cur));
  return Out;
}

// A type as the code writes it and its canonical type; Bits is the width of
// an integer, enumeration or bool type (0 for any other), PointeeBits that of
// the type a pointer points to (const or not; 0 for any other).
struct Type {
  std::string Spelling, Canonical;
  long long Bits = 0;
  long long PointeeBits = 0;
  // An array's bounds, outermost first, and the width of its integer,
  // enumeration or bool elements (0 for any other element).
  std::vector<long long> Dims;
  long long ElemBits = 0;
};

Type TypeOf(CXType T) {
  const CXType C = clang_getCanonicalType(T);
  const bool Integral = (C.kind >= CXType_Bool && C.kind <= CXType_Int128) || C.kind == CXType_Enum;
  const long long Size = Integral ? clang_Type_getSizeOf(C) : -1;
  long long Pointee = -1;
  if (C.kind == CXType_Pointer) {
    const CXType P = clang_getCanonicalType(clang_getPointeeType(C));
    if ((P.kind >= CXType_Bool && P.kind <= CXType_Int128) || P.kind == CXType_Enum)
      Pointee = clang_Type_getSizeOf(P);
  }
  Type Out{Str(clang_getTypeSpelling(T)), Str(clang_getTypeSpelling(C)), Size > 0 ? Size * 8 : 0,
           Pointee > 0 ? Pointee * 8 : 0, {}, 0};
  CXType E = C;
  for (; E.kind == CXType_ConstantArray; E = clang_getCanonicalType(clang_getArrayElementType(E)))
    Out.Dims.push_back(clang_getArraySize(E));
  if (!Out.Dims.empty() && ((E.kind >= CXType_Bool && E.kind <= CXType_Int128) || E.kind == CXType_Enum))
    Out.ElemBits = clang_Type_getSizeOf(E) * 8;
  return Out;
}

// "8-bit", "16-bit", "32-bit", "64-bit": a width the descriptions give
// without the type, its N (0 for any other text); "32-bit*" and the others, a
// pointer to a value of that width, its N with *Pointer set.
long long BitWidth(const std::string &Expected, bool *Pointer = nullptr) {
  for (long long n : {8, 16, 32, 64}) {
    if (Expected == std::to_string(n) + "-bit")
      return n;
    if (Pointer && Expected == std::to_string(n) + "-bit*") {
      *Pointer = true;
      return n;
    }
  }
  return 0;
}

// The code's typedefs and aliases, by name: the canonical type each names
// ("" for a name two of them give two types).
std::map<std::string, std::string> Aliases;

// The names of the enumerations the headers declare (a public one also by its
// typedef's name, without the leading underscore).
std::set<std::string> Enums;
// The names of their values: a call's argument, never a type.
std::set<std::string> Enumerators;

// A listed type with each name the code declares as a typedef replaced by the
// type it names: a description's SKEL_BOARD_MODEL_TYPE is the code's uint32_t.
std::string Resolve(const std::string &Type) {
  std::string Out;
  for (size_t i = 0; i < Type.size();) {
    if (!IsIdent(Type[i])) {
      Out += Type[i++];
      continue;
    }
    size_t j = i;
    while (j < Type.size() && IsIdent(Type[j]))
      ++j;
    const auto a = Aliases.find(Type.substr(i, j - i));
    Out += a != Aliases.end() && !a->second.empty() && (i < 2 || Type.compare(i - 2, 2, "::") != 0)
               ? a->second
               : Type.substr(i, j - i);
    i = j;
  }
  return Out;
}

// "32-bit[2]", "32-bit[4][3]": an array of values of a width the
// descriptions give without the type, its width and bounds (false for any
// other text).
bool ArrayWidth(const std::string &Expected, long long &Bits, std::vector<long long> &Dims) {
  const size_t Open = Expected.find('[');
  if (Open == std::string::npos || !(Bits = BitWidth(Expected.substr(0, Open))))
    return false;
  Dims.clear();
  for (size_t i = Open; i < Expected.size();) {
    const size_t Close = Expected.find(']', i);
    if (Expected[i] != '[' || Close == std::string::npos || Close == i + 1)
      return false;
    const std::string n = Expected.substr(i + 1, Close - i - 1);
    if (!std::all_of(n.begin(), n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
    Dims.push_back(std::atoll(n.c_str()));
    i = Close + 1;
  }
  return true;
}

bool Same(const std::string &Expected, const Type &Code) {
  if (Expected == "?")
    return true;
  long long ElemBits = 0;
  std::vector<long long> Dims;
  if (Checks("bitwidths") && ArrayWidth(Expected, ElemBits, Dims))
    return Code.ElemBits == ElemBits && Code.Dims == Dims;
  bool Pointer = false;
  if (const long long n = BitWidth(Expected, &Pointer); n && Checks("bitwidths"))
    return Pointer ? Code.PointeeBits == n : Code.Bits == n;
  const std::string e = Normalize(Expected);
  if (e == Normalize(Code.Spelling) || e == Normalize(Code.Canonical))
    return true;
  return Checks("aliases") && Normalize(Resolve(Expected)) == Normalize(Code.Canonical);
}

struct Function {
  Type Result;
  std::vector<Type> Params;
  std::string Where;
  std::string Scope;     // the enclosing classes and namespaces, "::A::B" ("" global)
  std::string RootScope; // an override's: the scope of the operation it overrides
  std::string Usr;
};

Function ReadFunction(CXCursor Cur, const std::string &Where);

struct Record {
  std::vector<std::pair<std::string, Type>> Fields;
  std::vector<std::string> Bases;
  std::vector<std::string> Virtuals;     // in declaration order
  std::vector<Function> VirtualShapes; // the same, each with its signature
  std::string Where;
};

struct Census {
  std::mutex Lock;
  std::set<std::string> Seen; // USRs of the functions read
  // Where each record (by USR) is defined, read once: a second definition
  // elsewhere is the same name given two layouts in one program.
  std::map<std::string, std::string> Defined;
  std::vector<std::string> Twice;
  // Each under every tail of its qualified name: "N", "S::N", "T::S::N", ...
  std::map<std::string, std::vector<Function>> Functions;
  std::map<std::string, std::vector<Record>> Records;
  std::vector<std::string> Errors;
};

std::string Location(CXCursor C, const fs::path &Root) {
  CXFile File;
  unsigned Line = 0, Column = 0;
  clang_getSpellingLocation(clang_getCursorLocation(C), &File, &Line, &Column, nullptr);
  std::string Name = File ? Str(clang_getFileName(File)) : "";
  std::error_code Ec;
  const fs::path Rel = fs::relative(fs::path(Name), Root, Ec);
  return (Ec ? Name : Rel.string()) + ":" + std::to_string(Line);
}

bool InTree(const std::string &Where) {
  for (const char *d : DIRS)
    if (Where.rfind(std::string(d) + "/", 0) == 0)
      return true;
  return false;
}

// The names a declaration is known by: its own name, then that name behind
// each enclosing namespace or class in turn ("N", "S::N", "T::S::N"), and
// last its full name from the global scope ("::T::S::N", "::N" for one
// declared there). An unnamed scope (an anonymous namespace, extern "C")
// adds nothing.
std::vector<std::string> Tails(CXCursor Cur) {
  std::vector<std::string> Out{Str(clang_getCursorSpelling(Cur))};
  for (CXCursor P = clang_getCursorSemanticParent(Cur);
       !clang_Cursor_isNull(P) && clang_getCursorKind(P) != CXCursor_TranslationUnit;
       P = clang_getCursorSemanticParent(P)) {
    const std::string Scope = Str(clang_getCursorSpelling(P));
    if (!Scope.empty())
      Out.push_back(Scope + "::" + Out.back());
  }
  Out.push_back("::" + Out.back());
  return Out;
}

Function ReadFunction(CXCursor Cur, const std::string &Where) {
  Function F;
  F.Where = Where;
  F.Usr = Str(clang_getCursorUSR(Cur));
  F.Result = TypeOf(clang_getCursorResultType(Cur));
  const int n = clang_Cursor_getNumArguments(Cur);
  for (int i = 0; i < n; ++i)
    F.Params.push_back(TypeOf(clang_getCursorType(clang_Cursor_getArgument(Cur, static_cast<unsigned>(i)))));
  // An override is the operation its base declares: it answers in the scope of
  // the first declaration of that operation (the root of its overrides).
  CXCursor Root = Cur;
  for (;;) {
    CXCursor *Over = nullptr;
    unsigned n = 0;
    clang_getOverriddenCursors(Root, &Over, &n);
    if (n == 0)
      break;
    Root = Over[0];
    clang_disposeOverriddenCursors(Over);
  }
  const std::string Name = Str(clang_getCursorSpelling(Cur));
  const std::string Full = Tails(Cur).back(), RootFull = Tails(Root).back(); // "::A::B::N"
  F.Scope = Full.substr(0, Full.size() - Name.size() - 2);
  F.RootScope = RootFull.substr(0, RootFull.size() - Name.size() - 2);
  return F;
}

struct Visit {
  Census *C;
  fs::path Root;
};

void ReadRecord(CXCursor Cur, const std::string &Where, Census &C) {
  Record R;
  R.Where = Where;
  clang_visitChildren(
      Cur,
      [](CXCursor Ch, CXCursor, CXClientData Data) {
        auto *R = static_cast<Record *>(Data);
        const CXCursorKind k = clang_getCursorKind(Ch);
        if (k == CXCursor_FieldDecl)
          R->Fields.push_back({Str(clang_getCursorSpelling(Ch)), TypeOf(clang_getCursorType(Ch))});
        else if (k == CXCursor_CXXBaseSpecifier)
          R->Bases.push_back(Normalize(Str(clang_getTypeSpelling(clang_getCursorType(Ch)))));
        // An override is virtual without the keyword: the front end says so.
        else if ((k == CXCursor_CXXMethod || k == CXCursor_Destructor) && clang_CXXMethod_isVirtual(Ch)) {
          R->Virtuals.push_back(Str(clang_getCursorSpelling(Ch)));
          R->VirtualShapes.push_back(ReadFunction(Ch, R->Where));
        }
        return CXChildVisit_Continue;
      },
      &R);
  const std::vector<std::string> Names = Tails(Cur);
  if (Names.front().empty())
    return; // an unnamed record is read through the field that holds it
  std::lock_guard<std::mutex> G(C.Lock);
  for (const std::string &n : Names)
    C.Records[n].push_back(R);
}

CXChildVisitResult VisitDecl(CXCursor Cur, CXCursor, CXClientData Data) {
  auto *V = static_cast<Visit *>(Data);
  const CXCursorKind k = clang_getCursorKind(Cur);
  const bool Scope = k == CXCursor_Namespace || k == CXCursor_LinkageSpec || k == CXCursor_UnexposedDecl;
  const bool IsRecord = k == CXCursor_ClassDecl || k == CXCursor_StructDecl || k == CXCursor_UnionDecl ||
                        k == CXCursor_ClassTemplate;
  const bool IsFunction = k == CXCursor_FunctionDecl || k == CXCursor_CXXMethod || k == CXCursor_Constructor ||
                          k == CXCursor_Destructor || k == CXCursor_FunctionTemplate;
  if (k == CXCursor_TypedefDecl || k == CXCursor_TypeAliasDecl) {
    if (InTree(Location(Cur, V->Root))) {
      const std::string Name = Str(clang_getCursorSpelling(Cur));
      const std::string To =
          Str(clang_getTypeSpelling(clang_getCanonicalType(clang_getTypedefDeclUnderlyingType(Cur))));
      std::lock_guard<std::mutex> G(V->C->Lock);
      const auto a = Aliases.emplace(Name, To);
      if (!a.second && a.first->second != To)
        a.first->second.clear();
    }
    return CXChildVisit_Continue;
  }
  if (k == CXCursor_EnumDecl) {
    // Any enumeration, the standard headers' too: a listed enumeration is a
    // value of an integer width wherever it is declared.
    const std::string Name = Str(clang_getCursorSpelling(Cur));
    std::vector<std::string> Values;
    clang_visitChildren(
        Cur,
        [](CXCursor Ch, CXCursor, CXClientData Data) {
          if (clang_getCursorKind(Ch) == CXCursor_EnumConstantDecl)
            static_cast<std::vector<std::string> *>(Data)->push_back(Str(clang_getCursorSpelling(Ch)));
          return CXChildVisit_Continue;
        },
        &Values);
    std::lock_guard<std::mutex> G(V->C->Lock);
    if (!Name.empty())
      Enums.insert(Name);
    Enumerators.insert(Values.begin(), Values.end());
    return CXChildVisit_Continue;
  }
  if (!Scope && !IsRecord && !IsFunction)
    return CXChildVisit_Continue;
  const std::string Where = Location(Cur, V->Root);
  if (!Scope && !InTree(Where))
    return CXChildVisit_Continue;
  if (Scope)
    return CXChildVisit_Recurse;
  const std::string Usr = Str(clang_getCursorUSR(Cur));
  if (IsRecord) {
    if (clang_isCursorDefinition(Cur)) {
      bool New;
      {
        std::lock_guard<std::mutex> G(V->C->Lock);
        const auto Def = V->C->Defined.emplace(Usr, Where);
        New = Def.second;
        if (!New && Def.first->second != Where && !clang_Cursor_isAnonymousRecordDecl(Cur))
          V->C->Twice.push_back(Str(clang_getCursorSpelling(Cur)) + " defined twice: " +
                                std::min(Def.first->second, Where) + " and " + std::max(Def.first->second, Where));
      }
      if (New)
        ReadRecord(Cur, Where, *V->C);
    }
    return CXChildVisit_Recurse; // nested records and the methods
  }
  {
    std::lock_guard<std::mutex> G(V->C->Lock);
    if (!V->C->Seen.insert("F" + Usr).second)
      return CXChildVisit_Continue;
  }
  const Function F = ReadFunction(Cur, Where);
  std::lock_guard<std::mutex> G(V->C->Lock);
  for (const std::string &n : Tails(Cur))
    V->C->Functions[n].push_back(F);
  return CXChildVisit_Continue;
}

void Parse(const std::string &File, const std::string &Text, const std::vector<std::string> &Args,
           const fs::path &Root, Census &C) {
  CXIndex Index = clang_createIndex(0, 0);
  std::vector<const char *> Argv;
  for (const std::string &a : Args)
    Argv.push_back(a.c_str());
  CXTranslationUnit Tu = nullptr;
  CXUnsavedFile Unsaved{File.c_str(), Text.c_str(), static_cast<unsigned long>(Text.size())};
  const CXErrorCode Ec = clang_parseTranslationUnit2(
      Index, File.c_str(), Argv.data(), static_cast<int>(Argv.size()), &Unsaved, 1,
      CXTranslationUnit_SkipFunctionBodies | CXTranslationUnit_KeepGoing, &Tu);
  if (Ec != CXError_Success || !Tu) {
    std::lock_guard<std::mutex> G(C.Lock);
    C.Errors.push_back(File + ": not parsed");
    clang_disposeIndex(Index);
    return;
  }
  for (unsigned i = 0, n = clang_getNumDiagnostics(Tu); i < n; ++i) {
    CXDiagnostic D = clang_getDiagnostic(Tu, i);
    if (clang_getDiagnosticSeverity(D) >= CXDiagnostic_Error) {
      std::lock_guard<std::mutex> G(C.Lock);
      C.Errors.push_back(Str(clang_formatDiagnostic(D, clang_defaultDiagnosticDisplayOptions())));
    }
    clang_disposeDiagnostic(D);
  }
  Visit V{&C, Root};
  clang_visitChildren(clang_getTranslationUnitCursor(Tu), VisitDecl, &V);
  clang_disposeTranslationUnit(Tu);
  clang_disposeIndex(Index);
}

// The flags of a compile command that shape declarations: include paths,
// macros and the language standard.
void AddFlags(CXCompileCommand Cmd, std::vector<std::string> &Out) {
  const unsigned n = clang_CompileCommand_getNumArgs(Cmd);
  for (unsigned i = 1; i < n; ++i) {
    std::string a = Str(clang_CompileCommand_getArg(Cmd, i));
    if ((a == "-I" || a == "-isystem" || a == "-D") && i + 1 < n)
      a += Str(clang_CompileCommand_getArg(Cmd, ++i));
    const bool Keep = a.rfind("-I", 0) == 0 || a.rfind("-D", 0) == 0 || a.rfind("-std=", 0) == 0;
    if (Keep && std::find(Out.begin(), Out.end(), a) == Out.end())
      Out.push_back(a);
  }
}

std::string FunctionShape(const Function &F) {
  std::string s = "(";
  for (size_t i = 0; i < F.Params.size(); ++i)
    s += (i ? ", " : "") + Normalize(F.Params[i].Spelling);
  return s + ") -> " + Normalize(F.Result.Spelling);
}

std::string FieldsShape(const Record &R) {
  std::string s;
  for (size_t i = 0; i < R.Fields.size(); ++i)
    s += (i ? "; " : "") + R.Fields[i].first + ": " + Normalize(R.Fields[i].second.Spelling);
  return s;
}

// A list of names as the census prints it: "a, b", "-" for none (the bases
// and the virtual functions of a record).
std::string NamesShape(const std::vector<std::string> &Names) {
  if (Names.empty())
    return "-";
  std::string s;
  for (size_t i = 0; i < Names.size(); ++i)
    s += (i ? ", " : "") + Names[i];
  return s;
}

// "(T1, T2) -> R": the parameter types and the result ("?" when absent).
bool ParseSignature(const std::string &Shape, std::vector<std::string> &Params, std::string &Result) {
  const size_t Open = Shape.find('(');
  if (Open == std::string::npos)
    return false;
  int Depth = 0;
  size_t Close = std::string::npos;
  for (size_t i = Open; i < Shape.size(); ++i) {
    if (Shape[i] == '(')
      ++Depth;
    else if (Shape[i] == ')' && --Depth == 0) {
      Close = i;
      break;
    }
  }
  if (Close == std::string::npos)
    return false;
  const std::string Inner = Trim(Shape.substr(Open + 1, Close - Open - 1));
  Params = Inner.empty() || Inner == "void" ? std::vector<std::string>{} : SplitTop(Inner, ',');
  const size_t Arrow = Shape.find("->", Close);
  Result = Arrow == std::string::npos ? "?" : Trim(Shape.substr(Arrow + 2));
  return true;
}

// The difference between the listed shape and the code, "" when they agree;
// Code receives the code's shape as the census prints it.
// Why the declaration F is not the listed signature, "" when it is.
std::string Mismatch(const Function &F, const std::vector<std::string> &Params, const std::string &Result) {
  if (Params.size() == 1 && Params[0] == "...") // the parameters not given
    return Same(Result, F.Result) ? "" : "return type";
  if (F.Params.size() != Params.size())
    return "parameter count";
  for (size_t i = 0; i < Params.size(); ++i)
    if (!Same(Params[i], F.Params[i]))
      return "parameter " + std::to_string(i + 1) + " type";
  if (!Same(Result, F.Result))
    return "return type";
  return "";
}

// The words of a row's shape, cut at its punctuation: a type or name the row
// leaves open stands alone between them ("(?, u32) -> ?", "?: uint32_t").
bool LoneWord(const std::string &Shape, size_t At, size_t Len) {
  auto Apart = [](char c) { return std::string(" \t(),;:<>").find(c) != std::string::npos; };
  const size_t End = At + Len;
  const bool Before = At == 0 || Apart(Shape[At - 1]) || (At >= 2 && Shape.compare(At - 2, 2, "->") == 0);
  return Before && (End == Shape.size() || Apart(Shape[End]));
}

// A row's open types and names: "unstated" where the descriptions give none,
// "?" where the row has not been read against them. The comparison reads both
// as open ("?"); Unread counts the "?" a row still holds.
std::string Stated(const std::string &Shape, int &Unread) {
  std::string Out = Shape;
  Unread = 0;
  for (size_t i = Out.find('?'); i != std::string::npos; i = Out.find('?', i + 1))
    Unread += LoneWord(Out, i, 1);
  const std::string Word = "unstated";
  for (size_t i = Out.find(Word); i != std::string::npos; i = Out.find(Word, i))
    if (LoneWord(Out, i, Word.size()))
      Out.replace(i, Word.size(), "?");
    else
      i += Word.size();
  return Out;
}

// A listed type left open: "?" (or an empty list of parameters written "...").
bool Open(const std::string &Type) { return Type == "?"; }

// Two listed signatures one declaration may fit as written: as many
// parameters, and equal types wherever both fix one.
bool Compatible(const std::string &A, const std::string &B) {
  std::vector<std::string> Pa, Pb;
  std::string Ra, Rb;
  if (!ParseSignature(A, Pa, Ra) || !ParseSignature(B, Pb, Rb))
    return false;
  if (Pa == std::vector<std::string>{"..."} || Pb == std::vector<std::string>{"..."})
    return Open(Ra) || Open(Rb) || Normalize(Ra) == Normalize(Rb);
  if (Pa.size() != Pb.size())
    return false;
  Pa.push_back(Ra);
  Pb.push_back(Rb);
  for (size_t i = 0; i < Pa.size(); ++i)
    if (!Open(Pa[i]) && !Open(Pb[i]) && Normalize(Pa[i]) != Normalize(Pb[i]))
      return false;
  return true;
}

// Every type of a listed function fixed: no "?" among its parameters and result.
bool AllTyped(const std::string &Shape) {
  std::vector<std::string> Params;
  std::string Result;
  if (!ParseSignature(Shape, Params, Result) || Open(Result))
    return false;
  return std::none_of(Params.begin(), Params.end(), [](const std::string &p) { return Open(p) || p == "..."; });
}

// The difference between the listed shape and the code, "" when they agree;
// Code receives the code's shape as the census prints it. For a function,
// Matched receives the declarations (by their USR) the listed signature fits.
std::string Compare(const Census &C, const std::string &Kind, const std::string &Name, const std::string &Shape,
                    std::string &Code, std::vector<const Function *> *Matched = nullptr) {
  if (Kind == "function") {
    std::vector<std::string> Params;
    std::string Result;
    if (!ParseSignature(Shape, Params, Result))
      return "bad shape";
    auto it = C.Functions.find(Name);
    if (it == C.Functions.end()) {
      Code = "none";
      return "no declaration";
    }
    // A name that answers in several classes or namespaces (an override
    // counts in its base's) is the row of each: every one of them declares
    // the listed shape, a fitting overload elsewhere is not that one's.
    // An override joins its class to its base's: one operation, one scope.
    std::map<std::string, std::string> Joined;
    std::function<std::string(const std::string &)> Find = [&](const std::string &x) {
      auto j = Joined.find(x);
      return j == Joined.end() || j->second == x ? x : Find(j->second);
    };
    for (const Function &F : it->second) {
      const std::string a = Find(Checks("scope") ? F.Scope : ""), b = Find(Checks("scope") ? F.RootScope : "");
      Joined[a] = a;
      Joined[b] = a;
    }
    std::map<std::string, std::string> ByScope; // scope -> why none fits there
    for (const Function &F : it->second) {
      Code += (Code.empty() ? "" : " | ") + FunctionShape(F);
      ByScope.emplace(Find(Checks("scope") ? F.Scope : ""), "parameter count");
    }
    for (const Function &F : it->second) {
      std::string &Why = ByScope[Find(Checks("scope") ? F.Scope : "")];
      const std::string w = Mismatch(F, Params, Result);
      if (w.empty()) {
        Why.clear();
        if (Matched)
          Matched->push_back(&F);
      } else if (!Why.empty() && w != "parameter count") {
        Why = w;
      }
    }
    for (const auto &Sc : ByScope)
      if (!Sc.second.empty()) {
        if (ByScope.size() == 1)
          return Sc.second;
        Code.clear();
        for (const Function &F : it->second)
          Code += (Code.empty() ? "" : " | ") + (F.Scope.empty() ? "" : F.Scope.substr(2) + "::") + Name.substr(Name.rfind(':') + 1) + FunctionShape(F);
        return Sc.second + " in " + (Sc.first.empty() ? "::" : Sc.first.substr(2));
      }
    return "";
  }
  auto it = C.Records.find(Name);
  if (it == C.Records.end()) {
    Code = "none";
    return "no definition";
  }
  if (it->second.size() > 1) {
    // Two records answer to the name: the row names more of its scopes.
    for (const Record &R : it->second)
      Code += (Code.empty() ? "" : " | ") + R.Where;
    return "name of " + std::to_string(it->second.size()) + " records";
  }
  const Record &R = it->second.front();
  if (Kind == "bases") {
    Code = NamesShape(R.Bases);
    std::vector<std::string> Want = Shape == "-" ? std::vector<std::string>{} : SplitTop(Shape, ',');
    // "B, ...": B among the bases, the others not fixed here.
    if (!Want.empty() && Want.back() == "...") {
      Want.pop_back();
      size_t At = 0;
      for (size_t i = 0; i < Want.size(); ++i) {
        while (At < R.Bases.size() && R.Bases[At] != Normalize(Want[i]))
          ++At;
        if (At++ >= R.Bases.size())
          return "base " + std::to_string(i + 1);
      }
      return "";
    }
    if (Want.size() != R.Bases.size())
      return "base count";
    for (size_t i = 0; i < Want.size(); ++i)
      if (Normalize(Want[i]) != R.Bases[i])
        return "base " + std::to_string(i + 1);
    return "";
  }
  if (Kind == "vtable") {
    Code = NamesShape(R.Virtuals);
    const std::vector<std::string> Want = Shape == "-" ? std::vector<std::string>{} : SplitTop(Shape, ',');
    // An entry "N(T1, T2) -> R" also gives the signature of that slot: the
    // k-th entry named N is the k-th virtual function S declares under that
    // name (the overloads of one name in their order), whatever the order of
    // the others; a slot of another signature fails, printing the signatures.
    std::map<std::string, size_t> Seen;
    for (size_t i = 0; i < Want.size() && Checks("slots"); ++i) {
      const size_t Paren = Want[i].find('(');
      const std::string Name = Trim(Want[i].substr(0, Paren));
      const size_t k = Seen[Name]++;
      std::vector<std::string> Params;
      std::string Result;
      if (Paren == std::string::npos || !ParseSignature(Want[i], Params, Result))
        continue;
      for (size_t j = 0, n = 0; j < R.Virtuals.size(); ++j)
        if (R.Virtuals[j] == Name && n++ == k && !Mismatch(R.VirtualShapes[j], Params, Result).empty()) {
          Code.clear();
          for (size_t v = 0; v < R.VirtualShapes.size(); ++v)
            Code += (v ? ", " : "") + R.Virtuals[v] + FunctionShape(R.VirtualShapes[v]);
          return "virtual signature at entry " + std::to_string(i + 1);
        }
    }
    for (size_t i = 0; i < Want.size() && i < R.Virtuals.size(); ++i)
      if (Trim(Want[i].substr(0, Want[i].find('('))) != R.Virtuals[i])
        return "virtual order at entry " + std::to_string(i + 1);
    if (Want.size() != R.Virtuals.size())
      return "virtual count";
    return "";
  }
  if (Kind == "fields") {
    Code = R.Fields.empty() ? "-" : FieldsShape(R);
    std::vector<std::string> Want = Shape == "-" ? std::vector<std::string>{} : SplitTop(Shape, ';');
    for (size_t i = 0; i < Want.size() && i < R.Fields.size(); ++i) {
      const size_t Colon = Want[i].find(':');
      const std::string WantName = Trim(Want[i].substr(0, Colon));
      const std::string WantType = Colon == std::string::npos ? "?" : Trim(Want[i].substr(Colon + 1));
      if (WantName != "?" && WantName != R.Fields[i].first)
        return "field " + std::to_string(i + 1) + " name or order";
      if (!Same(WantType, R.Fields[i].second))
        return "field " + std::to_string(i + 1) + " type";
    }
    if (Want.size() != R.Fields.size())
      return "field count";
    return "";
  }
  return "unknown kind " + Kind;
}

// The type a listed or declared type holds or points to: "const X&", "X*",
// "unique_ptr<X>", "vector<X>*", "array<X, N>", "atomic<X>" and "X[N]" all
// hold X (const and volatile apart, inside a template's arguments too). A
// mark changes how a value travels (by reference, owned, as a list), never
// what it is.
std::string Core(const std::string &Type) {
  std::string s = Normalize(Type);
  static const char *const Wrappers[] = {"unique_ptr<", "shared_ptr<", "vector<", "array<", "list<",
                                         "deque<", "atomic<", "optional<", "reference_wrapper<"};
  std::string Out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '[') { // an array's bound
      while (i < s.size() && s[i] != ']')
        ++i;
      continue;
    }
    Out += s[i] == '*' || s[i] == '&' ? ' ' : s[i];
  }
  std::string Words;
  std::stringstream In(Out);
  for (std::string w; In >> w;)
    if (w != "const" && w != "volatile")
      Words += (Words.empty() ? "" : " ") + w;
  s = Normalize(Words);
  for (bool Again = true; Again;) {
    Again = false;
    for (const char *w : Wrappers) {
      const std::string W = w;
      const size_t Close = s.rfind('>');
      if (s.rfind(W, 0) == 0 && Close == s.size() - 1 && Close > W.size()) {
        s = Trim(SplitTop(s.substr(W.size(), Close - W.size()), ',')[0]);
        Again = true;
      }
    }
  }
  return s;
}

// A value of an integer width: an integer type however written, bool, a
// width ("32-bit"), an enumeration or a typedef of one of them.
bool Scalar(const std::string &Type) {
  long long Bits = 0;
  std::vector<long long> Dims;
  if (BitWidth(Type) || ArrayWidth(Type, Bits, Dims))
    return true;
  static const std::set<std::string> Words = {"uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t",
                                              "int32_t", "int64_t",  "char",     "bool",     "size_t", "ssize_t"};
  for (const std::string &t : {Core(Type), Core(Resolve(Type))})
    if (Words.count(t) || Enums.count(t) || Enums.count("_" + t))
      return true;
  return false;
}

// What a mark's rules let a listed type stand for, beyond a change of how the
// value travels: an enumeration the code does not declare taken as a word
// (R-ENUM-AS-U32), a board configuration enumeration taken with its set
// (R-BOARD-CONFIG-VALUE).
// A mark of its own reason (no rule named) may also take one record for
// another, which its text explains; never a record for a value or the
// reverse.
struct Allowed {
  bool UnknownEnum = false, ConfigValue = false, OwnReason = false;
};

const Record *OneRecord(const Census &C, const std::string &Name) {
  const auto it = C.Records.find(Name);
  return it == C.Records.end() || it->second.size() != 1 ? nullptr : &it->second.front();
}

// Base is Derived or one of its bases, directly or further up.
bool Derives(const Census &C, const std::string &Derived, const std::string &Base, int Depth = 0) {
  if (Derived == Base)
    return true;
  const Record *R = OneRecord(C, Derived);
  if (!R || Depth > 16)
    return false;
  for (const std::string &b : R->Bases)
    if (Derives(C, Core(b), Base, Depth + 1))
      return true;
  return false;
}

bool AkinText(const Census &C, const std::string &Listed, const std::string &Code, const Allowed &A, int Depth = 0);

// The code's record holds the listed record's fields first, of the same
// types: the board layer's twin of a public record, or one that adds words.
bool Extends(const Census &C, const std::string &Listed, const std::string &Code) {
  const Record *L = OneRecord(C, Listed), *R = OneRecord(C, Code);
  if (!L || !R || L->Fields.empty() || L->Fields.size() > R->Fields.size())
    return false;
  for (size_t i = 0; i < L->Fields.size(); ++i)
    if (Normalize(L->Fields[i].second.Canonical) != Normalize(R->Fields[i].second.Canonical) &&
        L->Fields[i].second.Bits != R->Fields[i].second.Bits)
      return false;
  return L->Fields.front().second.Bits == 0 || L->Fields.front().second.Bits == R->Fields.front().second.Bits;
}

// Two types, written as text, that hold the same thing (see Akin).
bool AkinText(const Census &C, const std::string &Listed, const std::string &Code, const Allowed &A, int Depth) {
  const std::string L = Core(Listed), LR = Core(Resolve(Listed)), K = Core(Code), KR = Core(Resolve(Code));
  if (L == K || L == KR || LR == K || LR == KR)
    return true;
  if (Enumerators.count(L))
    return false; // a value of an enumeration written where its type goes
  const bool LS = Scalar(Listed), KS = Scalar(Code) || Scalar(KR);
  if (LS && KS)
    return true;
  if (A.UnknownEnum && KS && !OneRecord(C, L) && !Enums.count(L) && L.find('<') == std::string::npos)
    return true;
  if (A.ConfigValue && LS && OneRecord(C, KR))
    return true;
  if (A.OwnReason && !LS && !KS && !Enumerators.count(L))
    return true;
  if (Derives(C, L, K) || Derives(C, K, L) || Derives(C, LR, KR) || Derives(C, KR, LR) || Extends(C, L, K) ||
      Extends(C, L, KR))
    return true;
  // One template of akin arguments (those the list writes).
  const size_t Lo = L.find('<'), Ko = KR.find('<');
  if (Depth < 4 && Lo != std::string::npos && Ko != std::string::npos && L.substr(0, Lo) == KR.substr(0, Ko) &&
      L.back() == '>' && KR.back() == '>') {
    const std::vector<std::string> La = SplitTop(L.substr(Lo + 1, L.size() - Lo - 2), ','),
                                   Ka = SplitTop(KR.substr(Ko + 1, KR.size() - Ko - 2), ',');
    if (La.size() > Ka.size())
      return false;
    for (size_t i = 0; i < La.size(); ++i)
      if (!AkinText(C, La[i], Ka[i], A, Depth + 1))
        return false;
    return true;
  }
  return false;
}

// A listed type a mark may stand beside: the code's type, or one that holds
// the same thing another way (by reference or pointer, owned, const, in a
// list, through a base or a derived class, or a record the code's begins
// with), or both values of an integer width (an enumeration or a flag taken
// as a word, a byte index widened), or what the mark's rules allow. A record
// for a byte, one record for an unrelated one, or an enumeration's value
// written as a type is no such change: the listed type is wrong, whatever the
// mark says.
bool Akin(const Census &C, const std::string &Listed, const Type &Code, const Allowed &A) {
  if (Listed == "?" || Same(Listed, Code))
    return true;
  bool Pointer = false;
  if (BitWidth(Listed, &Pointer))
    return Code.Bits || Code.PointeeBits || Scalar(Code.Canonical);
  return AkinText(C, Listed, Code.Spelling, A) || AkinText(C, Listed, Code.Canonical, A);
}

// Each listed type akin to its own one of the code's types: in order where
// the counts agree, else in any order (a mark may reorder or add them).
// Where the list has more (a phrase that stands for several, a group the
// code takes whole) the mark's count stands. The first listed type that
// finds none, "" when all do.
std::string Unmatched(const Census &C, const std::vector<std::string> &Listed, const std::vector<Type> &Code,
                      const Allowed &A, const char *What) {
  if (Listed.size() > Code.size())
    return "";
  bool InOrder = Listed.size() == Code.size();
  for (size_t i = 0; InOrder && i < Listed.size(); ++i)
    InOrder = Akin(C, Listed[i], Code[i], A);
  if (InOrder)
    return "";
  // A matching of listed types to the code's (augmenting paths: a few a row).
  std::vector<std::vector<bool>> Fit(Listed.size(), std::vector<bool>(Code.size()));
  for (size_t i = 0; i < Listed.size(); ++i)
    for (size_t j = 0; j < Code.size(); ++j)
      Fit[i][j] = Akin(C, Listed[i], Code[j], A);
  std::vector<int> Owner(Code.size(), -1);
  std::function<bool(size_t, std::vector<bool> &)> Take = [&](size_t i, std::vector<bool> &Tried) {
    for (size_t j = 0; j < Code.size(); ++j) {
      if (!Fit[i][j] || Tried[j])
        continue;
      Tried[j] = true;
      if (Owner[j] < 0 || Take(static_cast<size_t>(Owner[j]), Tried)) {
        Owner[j] = static_cast<int>(i);
        return true;
      }
    }
    return false;
  };
  for (size_t i = 0; i < Listed.size(); ++i) {
    std::vector<bool> Tried(Code.size());
    if (Take(i, Tried))
      continue;
    // Named where it first differs in order, when the counts agree.
    for (size_t k = 0; Listed.size() == Code.size() && k < Listed.size(); ++k)
      if (!Fit[k][k])
        return std::string(What) + " " + std::to_string(k + 1) + " " + Listed[k] + " against " +
               Normalize(Code[k].Spelling);
    return std::string(What) + " " + std::to_string(i + 1) + " " + Listed[i] + " like none of the code's";
  }
  return "";
}

// Why the listed signature is no form the declaration F could be marked
// beside, "" when it is.
std::string Unlike(const Census &C, const Function &F, const std::vector<std::string> &Params,
                   const std::string &Result, const Allowed &A) {
  // A result the list leaves void may be added: the code answers a refusal.
  if (Normalize(Result) != "void" && !Akin(C, Result, F.Result, A))
    return "result " + Result + " against " + Normalize(F.Result.Spelling);
  if (Params.size() == 1 && Params[0] == "...")
    return "";
  return Unmatched(C, Params, F.Params, A, "parameter");
}

// A marked row is compared with the code through its mark; its own shape,
// the descriptions' form, is still held to the code as far as a mark can
// explain a difference: a marked function's listed types, a marked table's
// listed slot signatures and a marked record's listed fields (by name where
// the code has the name, else each akin to one of the code's fields) are akin
// to the code's. Why the listed shape is no such form, "" when it is.
std::string FormBesideMark(const Census &C, const std::string &Kind, const std::string &Name,
                           const std::string &Shape, const std::string &MarkWhy) {
  Allowed A;
  A.UnknownEnum = MarkWhy.find("R-ENUM-AS-U32") != std::string::npos;
  A.ConfigValue = MarkWhy.find("R-BOARD-CONFIG-VALUE") != std::string::npos;
  A.OwnReason = MarkWhy.find("R-") == std::string::npos;
  if (Kind == "function") {
    std::vector<std::string> Params;
    std::string Result;
    const auto it = C.Functions.find(Name);
    if (!ParseSignature(Shape, Params, Result) || it == C.Functions.end())
      return "";
    std::string Why;
    for (const Function &F : it->second) {
      const std::string w = Unlike(C, F, Params, Result, A);
      if (w.empty())
        return "";
      if (Why.empty())
        Why = w;
    }
    return Why;
  }
  const Record *R = OneRecord(C, Name);
  if (!R)
    return "";
  if (Kind == "vtable") {
    const std::vector<std::string> Want = Shape == "-" ? std::vector<std::string>{} : SplitTop(Shape, ',');
    std::map<std::string, size_t> Seen;
    for (const std::string &e : Want) {
      const size_t Paren = e.find('(');
      const std::string Slot = Trim(e.substr(0, Paren));
      const size_t k = Seen[Slot]++;
      std::vector<std::string> Params;
      std::string Result;
      if (Paren == std::string::npos || !ParseSignature(e, Params, Result))
        continue;
      for (size_t j = 0, n = 0; j < R->Virtuals.size(); ++j)
        if (R->Virtuals[j] == Slot && n++ == k)
          if (const std::string w = Unlike(C, R->VirtualShapes[j], Params, Result, A); !w.empty())
            return "slot " + Slot + ": " + w;
    }
    return "";
  }
  if (Kind != "fields" || Shape == "-")
    return "";
  std::vector<std::string> Listed;
  std::vector<Type> Code;
  std::vector<bool> Taken(R->Fields.size());
  for (const std::string &f : SplitTop(Shape, ';')) {
    const size_t Colon = f.find(':');
    if (Colon == std::string::npos)
      continue;
    const std::string WantName = Trim(f.substr(0, Colon)), WantType = Trim(f.substr(Colon + 1));
    bool ByName = false;
    for (size_t i = 0; i < R->Fields.size() && !ByName; ++i)
      if (WantName != "?" && R->Fields[i].first == WantName) {
        if (!Akin(C, WantType, R->Fields[i].second, A))
          return "field " + WantName + " " + WantType + " against " + Normalize(R->Fields[i].second.Spelling);
        ByName = Taken[i] = true;
      }
    if (!ByName)
      Listed.push_back(WantType);
  }
  for (size_t i = 0; i < R->Fields.size(); ++i)
    if (!Taken[i])
      Code.push_back(R->Fields[i].second);
  // The fields left unnamed are matched where the mark keeps their count and
  // explains itself by rules; a mark that drops some and adds others, or
  // reshapes the record for a reason of its own, is held by name alone.
  if (A.OwnReason || Listed.size() != Code.size())
    return "";
  return Unmatched(C, Listed, Code, A, "field");
}

} // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::string(argv[1]) == "--help") {
    std::cout << HELP;
    return 0;
  }
  if (argc < 3) {
    std::cerr << "usage: shapecensus ROOT SHAPES [--compdb BUILD_DIR] [--jobs N] [--list FILE] [--exports FILE]..."
                 " [--without KIND]...\n       shapecensus --help\n";
    return 2;
  }
  const fs::path Root = fs::canonical(argv[1]);
  const std::string ShapesFile = argv[2];
  std::string CompDb, ListFile;
  std::vector<std::string> ExportFiles;
  unsigned Jobs = 2;
  for (int a = 3; a + 1 < argc; a += 2) {
    const std::string Opt = argv[a];
    if (Opt == "--compdb")
      CompDb = argv[a + 1];
    else if (Opt == "--list")
      ListFile = argv[a + 1];
    else if (Opt == "--exports")
      ExportFiles.push_back(argv[a + 1]);
    else if (Opt == "--without")
      Without.insert(argv[a + 1]);
    else if (Opt == "--jobs")
      Jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[a + 1])));
  }

  std::vector<std::string> Args = {"-x", "c++", "-std=c++17", "-I" + Root.string()};
  if (!CompDb.empty()) {
    CXCompilationDatabase_Error Err;
    CXCompilationDatabase Db = clang_CompilationDatabase_fromDirectory(CompDb.c_str(), &Err);
    if (Err != CXCompilationDatabase_NoError) {
      std::cerr << "shapecensus: no compile_commands.json in " << CompDb << "\n";
      return 2;
    }
    CXCompileCommands All = clang_CompilationDatabase_getAllCompileCommands(Db);
    for (unsigned i = 0, n = clang_CompileCommands_getSize(All); i < n; ++i) {
      CXCompileCommand Cmd = clang_CompileCommands_getCommand(All, i);
      fs::path File = Str(clang_CompileCommand_getFilename(Cmd));
      if (File.is_relative())
        File = fs::path(Str(clang_CompileCommand_getDirectory(Cmd))) / File;
      std::error_code Ec;
      const std::string Rel = fs::relative(File, Root, Ec).string();
      // A unity source of the build tree stands for the sources it includes.
      if (!Ec && (InTree(Rel) || File.string().find("/Unity/unity_") != std::string::npos))
        AddFlags(Cmd, Args);
    }
    clang_CompileCommands_dispose(All);
    clang_CompilationDatabase_dispose(Db);
  }
  Args.push_back("-Wno-everything");

  // One translation unit a folder, of all its headers: the standard headers are
  // read once a folder, not once a source.
  std::vector<std::pair<std::string, std::string>> Work; // file, text
  for (const char *Dir : DIRS) {
    if (!fs::exists(Root / Dir))
      continue;
    std::vector<std::string> Headers;
    for (const auto &E : fs::recursive_directory_iterator(Root / Dir)) {
      const std::string Ext = E.path().extension().string();
      if (E.is_regular_file() && (Ext == ".h" || Ext == ".hpp" || (!Checks("headers") && Ext == ".cpp")))
        Headers.push_back(fs::relative(E.path(), Root).string());
    }
    std::sort(Headers.begin(), Headers.end());
    std::string Text;
    for (const std::string &h : Headers)
      Text += "#include \"" + h + "\"\n";
    Work.push_back({(Root / Dir / "shapecensus-headers.cpp").string(), Text});
  }

  Census C;
  std::atomic<size_t> Next{0};
  std::vector<std::thread> Threads;
  for (unsigned t = 0; t < Jobs; ++t)
    Threads.emplace_back([&] {
      for (size_t i; (i = Next++) < Work.size();)
        Parse(Work[i].first, Work[i].second, Args, Root, C);
    });
  for (std::thread &t : Threads)
    t.join();
  // The folders finish in any order: overloads and same-named records are
  // listed by where they are declared, so a run says the same whatever its jobs.
  auto ByPlace = [](const auto &a, const auto &b) { return a.Where < b.Where; };
  for (auto &Named : C.Functions)
    std::stable_sort(Named.second.begin(), Named.second.end(), ByPlace);
  for (auto &Named : C.Records)
    std::stable_sort(Named.second.begin(), Named.second.end(), ByPlace);
  if (!C.Errors.empty()) {
    // A declaration the front end could not read has no sound type: no verdict.
    std::cout << "shapecensus: " << C.Errors.size() << " errors in the sources, among them:\n";
    for (size_t i = 0; i < C.Errors.size() && i < 10; ++i)
      std::cout << "  " << C.Errors[i] << "\n";
    return 2;
  }

  std::ifstream In(ShapesFile);
  if (!In) {
    std::cerr << "shapecensus: cannot read " << ShapesFile << "\n";
    return 2;
  }
  std::ofstream List;
  if (!ListFile.empty())
    List.open(ListFile);
  std::set<std::string> Rules;
  std::vector<std::pair<int, std::string>> Marks; // line, rule named
  std::map<std::string, size_t> DiffByKind, MarkedByKind, SameByKind;
  size_t FunctionRows = 0, Typed = 0, FieldRows = 0, Named = 0, Slots = 0, TypedSlots = 0;
  size_t FieldEntries = 0, FieldsNamed = 0, OpenTypes = 0; // the fields rows' entries, named, type left open
  std::map<std::string, size_t> OpenSaid; // rows with entries left open and their why, by column word
  std::set<std::string> RowNames; // the functions listed, by their name without "::" before
  int Rows = 0, RowsRead = 0;      // the rows, and those with no type or name left unread
  // The rows of each name that the code declares as listed: a declaration
  // fits one listed signature, so two rows of one name with two signatures
  // have two declarations, not one overload taken for the other's.
  struct Claim {
    std::string Shape, Row, At;
    std::vector<const Function *> Fits;
  };
  std::map<std::string, std::vector<Claim>> Claims;
  std::vector<std::string> Failures;
  std::string Line;
  int LineNo = 0;
  while (std::getline(In, Line)) {
    ++LineNo;
    if (Trim(Line).empty() || Trim(Line)[0] == '#')
      continue;
    std::vector<std::string> Cols;
    std::stringstream S(Line);
    std::string Col;
    while (std::getline(S, Col, '\t'))
      Cols.push_back(Trim(Col));
    const std::string At = ShapesFile + ":" + std::to_string(LineNo);
    if (Cols.size() < 3) {
      std::cerr << At << ": expected kind<TAB>name<TAB>shape\n";
      return 2;
    }
    if (Cols[0] == "rule") {
      Rules.insert(Cols[1]);
      continue;
    }
    // A last column "names: <why>" says why a fields row leaves names open,
    // "signatures: <why>" why a vtable row leaves slots without signature.
    std::string OpenWord, OpenWhy; // the column's word ("names", "signatures") and its why
    for (const char *w : {"names:", "signatures:"})
      if (Cols.size() > 3 && Cols.back().rfind(w, 0) == 0) {
        OpenWord = std::string(w, std::string(w).size() - 1);
        OpenWhy = Trim(Cols.back().substr(OpenWord.size() + 1));
        Cols.pop_back();
        break;
      }
    // The row's entries left open, and the word of the column that says why.
    size_t OpenEntries = 0;
    const char *OpenKind = nullptr, *OpenWhat = "";
    std::string MarkShape, MarkWhy;
    const bool Marked = Cols.size() > 3 && Cols[3].rfind("otherwise:", 0) == 0;
    if (Marked) {
      const std::string m = Cols[3].substr(10);
      const size_t Dash = m.find("\u2014");
      MarkShape = Trim(m.substr(0, Dash));
      MarkWhy = Dash == std::string::npos ? "" : Trim(m.substr(Dash + 3));
      if (MarkWhy.empty())
        Failures.push_back("a mark without its why (" + At + ")");
      // Every rule the why names ("R-..." words) is one of the list's rules.
      for (size_t r = MarkWhy.find("R-"); r != std::string::npos; r = MarkWhy.find("R-", r + 2))
        if (r == 0 || !IsIdent(MarkWhy[r - 1]))
          Marks.push_back({LineNo, MarkWhy.substr(r, MarkWhy.find_first_of(" :,;.)", r) - r)});
    }
    // A "?" is a type or name not yet read against the descriptions: the row
    // fixes what they give and writes "unstated" where they give nothing.
    int Unread = 0;
    const std::string Listed = Cols[2];
    Cols[2] = Stated(Listed, Unread);
    ++Rows;
    RowsRead += Unread == 0;
    if (Unread && Checks("unread"))
      Failures.push_back("open type or name not read (" + std::to_string(Unread) +
                         " \"?\": the type its description gives, or \"unstated\"): " + Cols[0] + "\t" +
                         Cols[1] + "\t" + Listed + " (" + At + ")");
    std::string Code;
    std::vector<const Function *> Fits;
    const std::string Why = Compare(C, Cols[0], Cols[1], Cols[2], Code, &Fits);
    if (Cols[0] == "function") {
      ++FunctionRows;
      Typed += AllTyped(Cols[2]);
      RowNames.insert(Cols[1].rfind("::", 0) == 0 ? Cols[1].substr(2) : Cols[1]);
      if (Why.empty() && !Marked)
        Claims[Cols[1]].push_back({Normalize(Cols[2]), Cols[2], At, Fits});
    } else if (Cols[0] == "vtable" && Cols[2] != "-") {
      for (const std::string &e : SplitTop(Cols[2], ',')) {
        ++Slots;
        TypedSlots += e.find('(') != std::string::npos;
        OpenEntries += e.find('(') == std::string::npos;
      }
      OpenKind = "signatures";
      OpenWhat = "slots without a signature";
    } else if (Cols[0] == "fields") {
      ++FieldRows;
      const std::vector<std::string> Want = Cols[2] == "-" ? std::vector<std::string>{} : SplitTop(Cols[2], ';');
      // An entry's name stands before its first ':' (a type may hold "::").
      size_t OpenNames = 0;
      for (const std::string &f : Want) {
        const std::string Entry = Trim(f);
        const size_t Colon = Entry.find(':');
        const bool NameOpen = Trim(Entry.substr(0, Colon)) == "?";
        OpenNames += NameOpen;
        ++FieldEntries;
        if (Colon != std::string::npos && Trim(Entry.substr(Colon + 1)) == "?")
          ++OpenTypes;
      }
      FieldsNamed += Want.size() - OpenNames;
      Named += OpenNames == 0;
      OpenEntries = OpenNames;
      OpenKind = "names";
      OpenWhat = "open field names (\"unstated\")";
    }
    // An entry left open says why the descriptions give nothing for it; a why
    // stands only beside an entry left open.
    if (OpenEntries && OpenWord == OpenKind && !OpenWhy.empty())
      ++OpenSaid[OpenKind];
    if (Checks("open") && OpenEntries && (OpenWord != OpenKind || OpenWhy.empty()))
      Failures.push_back(std::string(OpenWhat) + " and no why (" + std::to_string(OpenEntries) +
                         ": a last column \"" + OpenKind + ": <why>\" says why the descriptions give none): " +
                         Cols[0] + "\t" + Cols[1] + "\t" + Listed + " (" + At + ")");
    if (Checks("open") && !OpenWord.empty() && (!OpenEntries || OpenWord != (OpenKind ? OpenKind : "")))
      Failures.push_back("a why of \"" + OpenWord + ":\" on a row with no such entry left open: " + Cols[0] + "\t" +
                         Cols[1] + " (" + At + ")");
    const char *Verdict;
    if (Why.empty() && !Marked) {
      Verdict = "same";
      ++SameByKind[Cols[0]];
    } else if (Why.empty()) {
      Verdict = "STALE";
      Failures.push_back("stale mark (the code now has the listed shape): " + Cols[0] + "\t" + Cols[1] + " (" +
                         At + ")");
    } else if (Marked && Normalize(MarkShape) == Normalize(Code)) {
      Verdict = "otherwise";
      ++MarkedByKind[Cols[0]];
      if (const std::string Form = Checks("marked") ? FormBesideMark(C, Cols[0], Cols[1], Cols[2], MarkWhy) : "";
          !Form.empty())
        Failures.push_back("listed form unlike the code beside its mark (" + Form + "): " + Cols[0] + "\t" +
                           Cols[1] + "\t" + Listed + " (" + At + ")");
    } else if (Marked) {
      Verdict = "STALE";
      Failures.push_back("stale mark (the code has " + Code + "): " + Cols[0] + "\t" + Cols[1] + " (" + At + ")");
    } else {
      Verdict = "DIFFERS";
      ++DiffByKind[Cols[0]];
      Failures.push_back(Why + ": " + Cols[0] + "\t" + Cols[1] + "\t" + Listed + "\tcode: " + Code + " (" + At +
                         ")");
    }
    if (List)
    {
      List << Cols[0] << '\t' << Cols[1] << '\t' << Verdict << '\t' << Code;
      // The scopes whose declarations fit the listed signature.
      std::set<std::string> Scopes;
      for (const Function *F : Fits)
        Scopes.insert(F->Scope.empty() ? "::" : F->Scope.substr(2));
      for (const std::string &Sc : Scopes)
        List << (Sc == *Scopes.begin() ? "\tfits: " : " | ") << Sc;
      List << '\n';
    }
  }
  // Two listed signatures of a name that differ in a type both fix are two
  // declarations: each takes one of its own, a declaration that fits both (a
  // type spelled one way, its canonical type the other) is not the other's.
  // Signatures that one declaration may fit as written (equal where both fix
  // a type) may share it.
  for (auto &Named : Claims) {
    std::map<std::string, std::vector<const Function *>> ByShape;
    std::map<std::string, std::string> AtOf, RowOf;
    for (const Claim &Cl : Named.second) {
      // Joined to a compatible signature already listed, keeping the fits of both.
      std::string Key = Cl.Shape;
      for (auto &Sh : ByShape)
        if (Compatible(Sh.first, Cl.Shape)) {
          Key = Sh.first;
          std::vector<const Function *> Both;
          for (const Function *F : Sh.second)
            if (std::find(Cl.Fits.begin(), Cl.Fits.end(), F) != Cl.Fits.end())
              Both.push_back(F);
          Sh.second = Both;
          break;
        }
      ByShape.emplace(Key, Cl.Fits);
      AtOf.emplace(Key, Cl.At);
      RowOf.emplace(Key, Cl.Row);
    }
    if (ByShape.size() < 2 || !Checks("overloads"))
      continue;
    // A matching of signatures to declarations (augmenting paths: a few rows a name).
    std::map<const Function *, std::string> Owner;
    std::function<bool(const std::string &, std::set<const Function *> &)> Take =
        [&](const std::string &Shape, std::set<const Function *> &Tried) {
          for (const Function *F : ByShape[Shape]) {
            if (!Tried.insert(F).second)
              continue;
            auto o = Owner.find(F);
            if (o == Owner.end() || Take(o->second, Tried)) {
              Owner[F] = Shape;
              return true;
            }
          }
          return false;
        };
    for (const auto &Sh : ByShape) {
      std::set<const Function *> Tried;
      if (!Take(Sh.first, Tried)) {
        std::string Others;
        for (const Function *F : Sh.second)
          Others += (Others.empty() ? "" : ", ") + AtOf[Owner[F]];
        Failures.push_back("overload of another row (" + Others + "): function\t" + Named.first + "\t" + RowOf[Sh.first] +
                           " (" + AtOf[Sh.first] + ")");
      }
    }
  }
  // Every exported call has its row.
  size_t Exported = 0, ExportedListed = 0;
  for (const std::string &File : Checks("exports") ? ExportFiles : std::vector<std::string>{}) {
    std::ifstream Ex(File);
    if (!Ex) {
      std::cerr << "shapecensus: cannot read " << File << "\n";
      return 2;
    }
    for (std::string l; std::getline(Ex, l);) {
      std::string Name = Trim(l);
      if (Name.empty() || Name[0] == '#')
        continue;
      // A typed (mangled) name: "_Z" ["N"] <length><name> ...
      if (Name.rfind("_Z", 0) == 0) {
        size_t i = Name[2] == 'N' ? 3 : 2, j = i;
        while (j < Name.size() && std::isdigit(static_cast<unsigned char>(Name[j])))
          ++j;
        Name = Name.substr(j, static_cast<size_t>(std::atoi(Name.substr(i, j - i).c_str())));
      }
      ++Exported;
      if (RowNames.count(Name))
        ++ExportedListed;
      else
        Failures.push_back("exported call without a row: " + Name + " (" + File + ")");
    }
  }
  std::sort(C.Twice.begin(), C.Twice.end());
  C.Twice.erase(std::unique(C.Twice.begin(), C.Twice.end()), C.Twice.end());
  Failures.insert(Failures.end(), C.Twice.begin(), C.Twice.end());
  for (const auto &m : Marks)
    if (!Rules.count(m.second))
      Failures.push_back("no such rule " + m.second + " (" + ShapesFile + ":" + std::to_string(m.first) + ")");
  std::cout << "shapecensus: " << Work.size() << " folders, " << C.Functions.size() << " function names, "
            << C.Records.size() << " record names\n";
  for (const char *k : {"function", "fields", "bases", "vtable"})
    std::cout << "  " << k << ": " << SameByKind[k] << " as listed, " << MarkedByKind[k] << " marked otherwise, "
              << DiffByKind[k] << " differing\n";
  std::cout << "  rows read against their descriptions (no \"?\" left): " << RowsRead << " of " << Rows << "\n";
  std::cout << "  function rows with every type fixed: " << Typed << " of " << FunctionRows
            << "; fields rows with every field named: " << Named << " of " << FieldRows << " (the others saying why: "
            << OpenSaid["names"] << "; field entries named: " << FieldsNamed << " of " << FieldEntries
            << ", type unstated: " << OpenTypes << ")"
            << "; virtual slots with their signature: " << TypedSlots << " of " << Slots
            << " (vtable rows saying why of the others: " << OpenSaid["signatures"] << ")";
  if (!ExportFiles.empty())
    std::cout << "; exported calls with a row: " << ExportedListed << " of " << Exported;
  std::cout << "\n";
  for (const std::string &f : Failures)
    std::cout << f << "\n";
  return Failures.empty() ? 0 : 1;
}
