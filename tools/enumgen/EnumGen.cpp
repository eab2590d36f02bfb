// Expands the enumeration data files into the public enum header, the name
// tables (the foundation's), the exported name functions over them (the
// library's), and the list of those exports.
//
// A data file holds one line per value, tab-separated:
//   kind  enum  value  name  text
// kinds: "enum" opens an enumeration (name = base of its table and of its two
// name functions, text = its special-case handler, if any); "row" a member
// with its row; "placeholder" a row that names no member; "hole" an unassigned
// value inside the table (no row, no member); "member" a member without a row,
// named by the enumeration's special case; "count" the count member.
// Texts stand between double quotes so that leading and trailing blanks show.
//
// usage: zephrinhd_enumgen HEADER TABLES DECLARATIONS FUNCTIONS EXPORTS DATA...

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class RowKind { Row, Placeholder, Hole, Member };

struct Row {
  RowKind Kind_E;
  int64_t Value_LL;
  std::string ValueText;
  std::string Name;
  std::string Text;
};

struct Enumeration {
  std::string TypeName;  // _ZEP_X
  std::string BaseName;  // ZEP_X (table and name functions)
  std::string Handler;   // special case, may be empty
  std::vector<Row> Rows; // table rows, holes and placeholders, in value order
  std::vector<Row> Members; // members without a row
  bool HasCount_B = false;
  Row Count;
  std::string Origin;
};

[[noreturn]] void Fail(const std::string &Where, const std::string &What) {
  std::cerr << "enumgen: " << Where << ": " << What << "\n";
  std::exit(1);
}

std::vector<std::string> SplitTabs(const std::string &Line) {
  std::vector<std::string> Fields;
  std::string::size_type Start = 0;
  for (;;) {
    auto Tab = Line.find('\t', Start);
    Fields.push_back(Line.substr(Start, Tab == std::string::npos ? std::string::npos : Tab - Start));
    if (Tab == std::string::npos)
      return Fields;
    Start = Tab + 1;
  }
}

int64_t ParseValue(const std::string &Where, const std::string &Text) {
  bool Hex_B = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  const char *pDigits = Text.c_str() + (Hex_B ? 2 : 0);
  if (*pDigits == '\0')
    Fail(Where, "missing value");
  for (const char *p = pDigits; *p; ++p)
    if (!(Hex_B ? std::isxdigit(static_cast<unsigned char>(*p)) : std::isdigit(static_cast<unsigned char>(*p))))
      Fail(Where, "bad value '" + Text + "'");
  errno = 0;
  long long Value_LL = std::strtoll(pDigits, nullptr, Hex_B ? 16 : 10);
  // Enumerators must fit a C int so that the header stays valid C99.
  if (errno != 0 || Value_LL > INT32_MAX)
    Fail(Where, "value out of range '" + Text + "'");
  return Value_LL;
}

bool IsIdentifier(const std::string &Name) {
  if (Name.empty() || std::isdigit(static_cast<unsigned char>(Name[0])))
    return false;
  for (char c : Name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
      return false;
  return true;
}

std::string Unquote(const std::string &Where, const std::string &Text) {
  if (Text.size() < 2 || Text.front() != '"' || Text.back() != '"')
    Fail(Where, "text must stand between double quotes");
  std::string Inner = Text.substr(1, Text.size() - 2);
  for (char c : Inner)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"')
      Fail(Where, "control character or quote inside a text");
  return Inner;
}

std::string CString(const std::string &Text) {
  std::string Out = "\"";
  for (char c : Text) {
    if (c == '\\' || c == '"')
      Out += '\\';
    Out += c;
  }
  return Out + "\"";
}

void ReadFile(const std::string &Path, std::vector<Enumeration> &Enums) {
  std::ifstream In(Path);
  if (!In)
    Fail(Path, "cannot open");
  std::string Line;
  unsigned LineNo_UL = 0;
  while (std::getline(In, Line)) {
    ++LineNo_UL;
    std::string Where = Path + ":" + std::to_string(LineNo_UL);
    if (Line.empty() || Line[0] == '#')
      continue;
    auto F = SplitTabs(Line);
    F.resize(5);
    const std::string &Kind = F[0];
    if (Kind == "enum") {
      Enumeration E;
      E.TypeName = F[1];
      E.BaseName = F[3];
      E.Handler = F[4];
      E.Origin = Where;
      if (!IsIdentifier(E.TypeName) || E.TypeName[0] != '_' || !IsIdentifier(E.BaseName))
        Fail(Where, "bad enumeration names");
      if (!E.Handler.empty() && !IsIdentifier(E.Handler))
        Fail(Where, "bad handler name");
      Enums.push_back(E);
      continue;
    }
    if (Enums.empty() || Enums.back().TypeName != F[1])
      Fail(Where, "row outside its enumeration '" + F[1] + "'");
    Enumeration &E = Enums.back();
    if (E.HasCount_B)
      Fail(Where, "row after the count member");
    Row R;
    R.ValueText = F[2];
    R.Value_LL = ParseValue(Where, F[2]);
    if (Kind == "count") {
      if (!IsIdentifier(F[3]))
        Fail(Where, "bad count identifier");
      R.Kind_E = RowKind::Row;
      R.Name = F[3];
      E.Count = R;
      E.HasCount_B = true;
      continue;
    }
    if (Kind == "hole") {
      R.Kind_E = RowKind::Hole;
    } else if (Kind == "row" || Kind == "placeholder" || Kind == "member") {
      R.Kind_E = Kind == "row" ? RowKind::Row : Kind == "member" ? RowKind::Member : RowKind::Placeholder;
      R.Name = F[3];
      R.Text = Unquote(Where, F[4]);
      if (R.Name.empty() || (R.Kind_E != RowKind::Placeholder && !IsIdentifier(R.Name)))
        Fail(Where, "bad name '" + R.Name + "'");
    } else {
      Fail(Where, "unknown kind '" + Kind + "'");
    }
    if (R.Kind_E == RowKind::Member) {
      E.Members.push_back(R);
      continue;
    }
    // Tables are contiguous from their first value: position = value - first.
    if (!E.Rows.empty() && R.Value_LL != E.Rows.back().Value_LL + 1)
      Fail(Where, "value not contiguous with the row before");
    E.Rows.push_back(R);
  }
}

void Check(const std::vector<Enumeration> &Enums) {
  std::set<std::string> Identifiers;
  auto Claim = [&](const std::string &Where, const std::string &Name) {
    if (!Identifiers.insert(Name).second)
      Fail(Where, "identifier declared twice: " + Name);
  };
  for (const auto &E : Enums) {
    if (E.Rows.empty() || !E.HasCount_B)
      Fail(E.Origin, E.TypeName + " needs rows and a count member");
    if (E.Rows.front().Kind_E == RowKind::Hole || E.Rows.back().Kind_E == RowKind::Hole)
      Fail(E.Origin, E.TypeName + " starts or ends with a hole");
    int64_t Last_LL = E.Rows.back().Value_LL;
    // The count is one past the last row, unless a special case names
    // values beyond the table.
    if (E.Handler.empty() ? E.Count.Value_LL != Last_LL + 1 : E.Count.Value_LL <= Last_LL)
      Fail(E.Origin, E.TypeName + ": count member does not follow the table");
    for (const auto &M : E.Members)
      if (M.Value_LL <= Last_LL || M.Value_LL >= E.Count.Value_LL || E.Handler.empty())
        Fail(E.Origin, E.TypeName + ": member without row must lie between table and count, with a handler");
    Claim(E.Origin, E.TypeName);
    Claim(E.Origin, E.TypeName.substr(1));
    Claim(E.Origin, E.BaseName + "_ToString");
    Claim(E.Origin, E.BaseName + "_ToPrettyString");
    Claim(E.Origin, E.BaseName + "_strings");
    for (const auto &R : E.Rows)
      if (R.Kind_E == RowKind::Row)
        Claim(E.Origin, R.Name);
    for (const auto &M : E.Members)
      Claim(E.Origin, M.Name);
    Claim(E.Origin, E.Count.Name);
  }
}

void Write(const std::string &Path, const std::string &Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
  if (!Out)
    Fail(Path, "cannot write");
}

const char *kBanner = "/* Generated by zephrinhd_enumgen from the enumeration data files. Do not edit. */\n";

std::string Header(const std::vector<Enumeration> &Enums) {
  std::ostringstream O;
  O << kBanner
    << "#ifndef ZEPHRINHD_ENUMS_H\n#define ZEPHRINHD_ENUMS_H\n\n"
    << "#include <stdint.h>\n\n#include \"ZephrinHD_Defs.h\"\n\n";
  for (const auto &E : Enums) {
    // Members in value order: table members, members without row, count.
    std::vector<const Row *> Members;
    for (const auto &R : E.Rows)
      if (R.Kind_E == RowKind::Row)
        Members.push_back(&R);
    for (const auto &M : E.Members)
      Members.push_back(&M);
    Members.push_back(&E.Count);
    O << "typedef enum " << E.TypeName << " ZEP_ENUM_BASE {\n";
    for (size_t i = 0; i < Members.size(); ++i)
      O << "  " << Members[i]->Name << " = " << Members[i]->ValueText << (i + 1 < Members.size() ? ",\n" : "\n");
    O << "} " << E.TypeName.substr(1) << ";\n\n";
  }
  O << "ZEP_EXTERN_C_BEGIN\n\n"
    << "/* Name functions: the symbolic name and the descriptive text of a value.\n"
    << " * A value without a row gives the count member's identifier from both.\n"
    << " * The texts live as long as the library; never null, never freed.\n"
    << " * Thread-safe; not traced; the calling thread's error text is left alone. */\n";
  for (const auto &E : Enums)
    O << "ZEP_EXPORT const char *" << E.BaseName << "_ToString(uint32_t Value_UL);\n"
      << "ZEP_EXPORT const char *" << E.BaseName << "_ToPrettyString(uint32_t Value_UL);\n";
  O << "\nZEP_EXTERN_C_END\n\n#endif /* ZEPHRINHD_ENUMS_H */\n";
  return O.str();
}

std::string Declarations(const std::vector<Enumeration> &Enums) {
  std::ostringstream O;
  O << kBanner << "// One enum_to_string instance per public enumeration.\n";
  for (const auto &E : Enums)
    O << "template <> EnumStrings enum_to_string<" << E.TypeName << ">(" << E.TypeName << " Value_E);\n";
  O << "\n// One enum_is_listed instance per public enumeration.\n";
  for (const auto &E : Enums)
    O << "template <> bool enum_is_listed<" << E.TypeName << ">(uint32_t Value_UL);\n";
  O << "\nenum { NB_PUBLIC_ENUMERATIONS = " << Enums.size() << " };\n";
  O << "\n// The name table of each public enumeration.\nnamespace EnumTables {\n";
  for (const auto &E : Enums)
    O << "extern const EnumTable " << E.BaseName << "_table;\n";
  O << "} // namespace EnumTables\n";
  return O.str();
}

std::string RowText(const Row &R) {
  if (R.Kind_E == RowKind::Hole)
    return "{" + R.ValueText + ", nullptr, nullptr}";
  return "{" + R.ValueText + ", " + CString(R.Name) + ", " + CString(R.Text) + "}";
}

// The values of an enumeration's members (the count member excepted) as a
// test of Value_UL over their runs of consecutive values.
std::string ListedTest(const Enumeration &E) {
  std::set<int64_t> Values;
  for (const auto &R : E.Rows)
    if (R.Kind_E == RowKind::Row)
      Values.insert(R.Value_LL);
  for (const auto &M : E.Members)
    Values.insert(M.Value_LL);
  std::string Test;
  for (auto It = Values.begin(); It != Values.end();) {
    int64_t First_LL = *It, Last_LL = *It;
    for (++It; It != Values.end() && *It == Last_LL + 1; ++It)
      Last_LL = *It;
    if (!Test.empty())
      Test += " || ";
    if (First_LL == Last_LL)
      Test += "Value_UL == " + std::to_string(First_LL) + "u";
    else if (First_LL == 0)
      Test += "Value_UL <= " + std::to_string(Last_LL) + "u";
    else
      Test += "(Value_UL >= " + std::to_string(First_LL) + "u && Value_UL <= " + std::to_string(Last_LL) + "u)";
  }
  return Test.empty() ? "false" : Test;
}

std::string Tables(const std::vector<Enumeration> &Enums) {
  std::ostringstream O;
  O << "// Generated by zephrinhd_enumgen from the enumeration data files. Do not edit.\n"
    << "#include \"Repository/Enums/EnumNames.h\"\n\n"
    << "namespace Trelvane {\nnamespace EnumTables {\nnamespace {\n\n";
  for (const auto &E : Enums) {
    O << "const EnumStrings " << E.BaseName << "_strings[] = {\n";
    for (const auto &R : E.Rows)
      O << "    " << RowText(R) << ",\n";
    O << "};\n";
    if (!E.Members.empty()) {
      O << "const EnumStrings " << E.BaseName << "_extra_strings[] = {\n";
      for (const auto &M : E.Members)
        O << "    " << RowText(M) << ",\n";
      O << "};\n";
    }
  }
  O << "} // namespace\n\n";
  for (const auto &E : Enums) {
    O << "const EnumTable " << E.BaseName << "_table = {\n"
      << "    " << CString(E.TypeName) << ", " << E.Rows.front().ValueText << ", " << E.BaseName << "_strings, "
      << E.Rows.size() << "u,\n"
      << "    {" << E.Count.ValueText << ", " << CString(E.Count.Name) << ", " << CString(E.Count.Name) << "},\n"
      << "    " << (E.Members.empty() ? "nullptr" : E.BaseName + "_extra_strings") << ", " << E.Members.size()
      << "u, " << (E.Handler.empty() ? "nullptr" : "&" + E.Handler) << "};\n\n";
  }
  O << "} // namespace EnumTables\n\n";
  for (const auto &E : Enums)
    O << "template <> EnumStrings enum_to_string<" << E.TypeName << ">(" << E.TypeName << " Value_E) {\n"
      << "  return LookupEnumStrings(EnumTables::" << E.BaseName << "_table, static_cast<int32_t>(Value_E));\n}\n";
  for (const auto &E : Enums)
    O << "template <> bool enum_is_listed<" << E.TypeName << ">(uint32_t Value_UL) {\n"
      << "  return " << ListedTest(E) << ";\n}\n";
  O << "\n} // namespace Trelvane\n";
  return O.str();
}

std::string Functions(const std::vector<Enumeration> &Enums) {
  std::ostringstream O;
  O << "// Generated by zephrinhd_enumgen from the enumeration data files. Do not edit.\n"
    << "#include \"core/Api/StringifiedEnums.h\"\n\n"
    << "namespace Trelvane {\n";
  O << "\nconst EnumNameFunctions GL_PublicEnums_X[NB_PUBLIC_ENUMERATIONS] = {\n";
  for (const auto &E : Enums)
    O << "    {&EnumTables::" << E.BaseName << "_table, " << CString(E.BaseName) << ", &" << E.BaseName << "_ToString, &"
      << E.BaseName << "_ToPrettyString, " << E.Count.Name << "},\n";
  O << "};\n\n} // namespace Trelvane\n\nZEP_EXTERN_C_BEGIN\n\n";
  for (const auto &E : Enums)
    O << "const char *" << E.BaseName << "_ToString(uint32_t Value_UL) {\n"
      << "  return Trelvane::LookupEnumStrings(Trelvane::EnumTables::" << E.BaseName
      << "_table, static_cast<int32_t>(Value_UL)).pString_c;\n}\n"
      << "const char *" << E.BaseName << "_ToPrettyString(uint32_t Value_UL) {\n"
      << "  return Trelvane::LookupEnumStrings(Trelvane::EnumTables::" << E.BaseName
      << "_table, static_cast<int32_t>(Value_UL)).pPrettyString_c;\n}\n";
  O << "\nZEP_EXTERN_C_END\n";
  return O.str();
}

std::string Exports(const std::vector<Enumeration> &Enums) {
  std::ostringstream O;
  O << "# Generated by zephrinhd_enumgen: the exported name functions.\n";
  for (const auto &E : Enums)
    O << E.BaseName << "_ToString\n" << E.BaseName << "_ToPrettyString\n";
  return O.str();
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 7) {
    std::cerr << "usage: zephrinhd_enumgen HEADER TABLES DECLARATIONS FUNCTIONS EXPORTS DATA...\n";
    return 2;
  }
  std::vector<Enumeration> Enums;
  for (int i = 6; i < argc; ++i)
    ReadFile(argv[i], Enums);
  Check(Enums);
  Write(argv[1], Header(Enums));
  Write(argv[2], Tables(Enums));
  Write(argv[3], Declarations(Enums));
  Write(argv[4], Functions(Enums));
  Write(argv[5], Exports(Enums));
  return 0;
}
