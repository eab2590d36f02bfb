// linecensus: every place of the library sources that writes a trace or error
// line, with the name the line carries, read from the sources themselves (every
// place, not only those a run reaches).
//
//   linecensus ROOT NAMES... [--aliases FILE] [--sources FILE] [--helpers FILE]
//              [--list FILE] [--unplaced FILE]
//
// ROOT is the source tree; each NAMES file lists the names a line may carry,
// one a line ('#' starts a comment; any word of the form ZEP_x or ZEPI_x on a
// line counts, so the exported-symbol lists serve as they are). In the list,
// a line naming the operation running carries the operations its function's
// callers run it under, followed across files through unmarked callers to the
// marked ones ("?": a chain no code calls by name). A class template's
// function making an object of its parameter (make_unique<T>) runs the
// constructors of the classes its users' base lists bind there; a field's
// owned object destroyed (reset, cleared, erased, set to null, or the owner's
// destructor) runs the destructors of its type, its bases and the classes
// derived from it. --helpers reads
// "file<TAB>function<TAB>operations[<TAB>otherwise: <kept> — <why>]" a line
// (tools/linecensus/Helpers.txt) and fails a helper whose lines carry other
// operations than its row gives, a helper with no row, a stale mark and a row
// placing nothing. A row whose lines carry "?" says in its fourth field who
// runs the helper, which the sources do not name ("unnamed: <who and why>");
// a "?" without it fails, and so does that field once no "?" is left. --exits reads "file<TAB>function<TAB>count<TAB>why" a line
// (tools/linecensus/Exits.txt): a function that writes its entering line
// writes its exiting line just before every way out (a return, the end of a
// void function), or its row keeps how many ways out leave without it.
// --texts reads "file<TAB>message<TAB>count<TAB>given|unstated" a line
// (tools/linecensus/Texts.txt): every line's file and message (its writing
// call's format: the first argument made of literals alone that holds a
// conversion, else the longest run of literals the call is given) has its
// row, whose count is the number of places writing it; a writer invoked in a
// macro body with a literal format writes that text at the body (its
// expansions see no literal), and SaveErrorMessage without the named-line
// prefix writes error text back, a text of its own; the lines no description
// gives are the "unstated" rows, and both counts are printed.
// A helper naming its lines after a parameter (or reporting as one) carries
// the names its callers pass there, followed up through callers passing on a
// parameter of their own (a default a declaration gives counts), and its row
// in --helpers gives them as it does for a helper's. A line whose message
// leads with an operation's name ("%s -> ...", given directly or by each
// caller) carries that operation; "%s fails" names a failed step instead.
// --aliases
// reads "function operation reason" a line: a function that implements an
// operation of another name. --list writes
// the census: "file:line<TAB>name<TAB>source" for every line-writing place,
// where the name "*" stands for the operation running when the line is
// written; the source is the text the line's prefix names its source by
// ("<record>": the record of an exported call, which names its call's file;
// empty: a kernel line, which names none).
//
// --sources reads "operation<TAB>source<TAB>where[<TAB>otherwise: <kept>
// — <why>]" a line (tools/linecensus/Sources.txt says more): every place of
// the operation in a file whose path starts with "where", and every line of
// the unmarked helpers of the place's own file that it runs (lines naming the
// operation running), carries the source, or the kept one when the row is
// marked (a mark the code no longer needs fails too), and every row places a
// line. A row of the operation "*" names the source of every line of the files
// under its path no operation's row places ("<file>": the file's name, "<stem>":
// without its extension), and a line no row places carries its file's name
// (with or without the extension; a kernel line none). --unplaced writes the places no
// row places, as --list does ("-": to standard output); their count is
// printed.
//
// How a line is named (Repository/Dbg/DbgMask.h, kernel/core/KDrvCore.h): it
// names the innermost operation running on its thread. An operation is an
// exported call's frame (ZEP_API_FRAME_BEGIN), a function marked ZEP_OPERATION
// or KOPERATION (its own name) or a scope marked ZEP_REPORT_AS("name"). So the
// census checks the marks, not the lines:
//   - every mark names an operation of the list (a mark in a lambda would
//     name operator()); a constructor or destructor is none (its lines name
//     the call that makes or ends the object);
//   - a name given explicitly to a line (TraceLine, SaveErrorMessage,
//     KernelPrint) is a literal or __func__ of a marked function, and listed;
//   - a name given by ZEP_REPORT_AS("x"), by a literal passed to a function
//     that names lines after a parameter, or by a literal given to a line is
//     the name of the function that gives it, or the operation the aliases
//     say the function implements;
//   - a function whose name is a listed operation and that writes a line
//     itself is marked: else its lines name whatever operation runs it;
//   - every exported call defined in the sources is marked, and so are the
//     load and unload hooks: the library's code runs inside an operation.
// It exits 1 and says why when one of them fails.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceTokens.h"

namespace fs = std::filesystem;
using namespace SourceTokens_NS;

namespace {

// What names a line: the operation running, the writing function's own name,
// a literal, or a parameter of the macro that writes it.
struct NameKind {
  enum Kind { RUNNING, FUNC, CALLER, RECORD, LITERAL, PARAM, UNKNOWN, SRCFILE } K;
  std::string Text; // the literal, the parameter, or the unknown expression
  bool operator<(const NameKind &o) const { return K != o.K ? K < o.K : Text < o.Text; }
};


// The name an argument gives a line; Params: the enclosing macro's.
NameKind NameOf(const std::vector<Token> &T, size_t First, size_t Last, const std::vector<std::string> &Params) {
  if (Last == First + 1) {
    const Token &t = T[First];
    if (t.Kind == TokKind::STRING)
      return {NameKind::LITERAL, t.Text};
    if (t.Text == "__func__" || t.Text == "__FUNCTION__")
      return {NameKind::FUNC, ""};
    if (t.Text == "ZEP_REPORTED_FUNCTION")
      return {NameKind::RUNNING, ""};
    if (std::find(Params.begin(), Params.end(), t.Text) != Params.end())
      return {NameKind::PARAM, t.Text};
  }
  // The running operation looked up: LineName(__func__) of either side.
  for (size_t i = First; i < Last; ++i)
    if (T[i].Text == "LineName" || T[i].Text == "CurrentOperation")
      return {NameKind::RUNNING, ""};
  if (Last == First + 3 && T[First].Text == "__builtin_FUNCTION")
    return {NameKind::CALLER, ""};
  // An exported call's record: the name its row gives (checked apart).
  if (T[Last - 1].Text == "pRecordName_c")
    return {NameKind::RECORD, ""};
  return {NameKind::UNKNOWN, Join(T, First, Last)};
}

// The source an argument gives a line: a literal, the file's own name
// (ZEP_SRCFILE), a parameter of the enclosing macro, or a name the census
// resolves where the line is written (a constant of the file, an object-like
// macro). An empty range: the line names no source (a kernel line).
NameKind SourceOf(const std::vector<Token> &T, size_t First, size_t Last, const std::vector<std::string> &Params) {
  while (Last > First + 2 && T[First].Text == "(" && Matching(T, First) == Last - 1)
    ++First, --Last;
  if (First == Last)
    return {NameKind::UNKNOWN, ""};
  if (Last == First + 1) {
    const Token &t = T[First];
    if (t.Kind == TokKind::STRING)
      return {NameKind::LITERAL, t.Text};
    if (t.Text == "ZEP_SRCFILE")
      return {NameKind::SRCFILE, ""};
    if (std::find(Params.begin(), Params.end(), t.Text) != Params.end())
      return {NameKind::PARAM, t.Text};
  }
  return {NameKind::UNKNOWN, Join(T, First, Last)};
}

bool IsFormatPrefixedName(const std::vector<Token> &T, size_t First, size_t Last, const char *pPrefix_c) {
  // The first literal of the format must begin with the named-line prefix.
  for (size_t i = First; i < Last; ++i)
    if (T[i].Kind == TokKind::STRING)
      return T[i].Text.rfind(pPrefix_c, 0) == 0;
  return false;
}

// A direct write: the name argument of TraceLine, TraceLineV,
// SaveErrorMessage("[%s] ...") or KernelPrint("%s %d [%s] ...") at Call, and
// its source argument (none for a kernel line).
bool DirectWrite(const std::vector<Token> &T, size_t Call, std::pair<size_t, size_t> *pName,
                 std::pair<size_t, size_t> *pSource) {
  const std::string &s = T[Call].Text;
  if (T[Call].Kind != TokKind::IDENT || Call + 1 >= T.size() || T[Call + 1].Text != "(")
    return false;
  if (Call > 0 && (T[Call - 1].Text == "int" || T[Call - 1].Text == "void"))
    return false; // a declaration
  auto Args = Arguments(T, Call + 1, nullptr);
  const std::pair<size_t, size_t> None(Call, Call);
  if ((s == "TraceLine" || s == "TraceLineV") && Args.size() >= 2) {
    *pName = Args[1];
    *pSource = Args.size() >= 3 ? Args[2] : None;
    return true;
  }
  if (s == "SaveErrorMessage" && Args.size() >= 2 && IsFormatPrefixedName(T, Args[0].first, Args[0].second, "[%s]")) {
    *pName = Args[1];
    *pSource = Args.size() >= 3 && IsFormatPrefixedName(T, Args[0].first, Args[0].second, "[%s] [%s:") ? Args[2] : None;
    return true;
  }
  if (s == "KernelPrint" && Args.size() >= 4 && IsFormatPrefixedName(T, Args[0].first, Args[0].second, "%s %d [%s]")) {
    *pName = Args[3];
    *pSource = None;
    return true;
  }
  return false;
}

// The argument of a direct write at Call that holds its format (TraceLine's
// fifth, the others' first); -1 for no direct write.
int DirectFormat(const std::vector<Token> &T, size_t Call) {
  const std::string &s = T[Call].Text;
  if (s == "TraceLine" || s == "TraceLineV")
    return 4;
  return s == "SaveErrorMessage" || s == "KernelPrint" ? 0 : -1;
}

// The literal an argument is made of ("" for any other argument).
std::string LiteralOf(const std::vector<Token> &T, std::pair<size_t, size_t> A) {
  std::string Text;
  size_t k = A.first;
  while (k < A.second && T[k].Kind == TokKind::STRING)
    Text += T[k++].Text;
  return k == A.second ? Text : std::string();
}

// The message a writing call at Call is given: its format, the first
// argument made of literals alone that holds a conversion ("%d"), else the
// longest run of adjacent literals among its arguments ("" when it has
// none); a tab is kept as "\\t". (A literal given to a "%s" may be longer
// than the format: "%s = %d" with a field's name.)
std::string MessageOf(const std::vector<Token> &T, size_t Call) {
  if (Call + 1 >= T.size() || T[Call + 1].Text != "(")
    return "";
  const size_t Close = Matching(T, Call + 1);
  const auto Args = Arguments(T, Call + 1, nullptr);
  for (const auto &A : Args) {
    const std::string Format = LiteralOf(T, A);
    if (Format.find('%') == std::string::npos)
      continue;
    // A format of "%s" alone writes what it is given: the longest literal.
    if (Format == "%s" || Format == "%s\\n")
      break;
    return Format;
  }
  std::string Best;
  for (size_t k = Call + 2; k < Close; ++k) {
    std::string Run;
    while (k < Close && T[k].Kind == TokKind::STRING)
      Run += T[k++].Text;
    if (Run.size() > Best.size())
      Best = Run;
  }
  std::string Out;
  for (char c : Best)
    Out += c == '\t' ? std::string("\\t") : std::string(1, c);
  return Out;
}

// Whether the invocation at Call writes an entering or an exiting line
// ("enter", "exit", or ""): DBG_ENTER and DBG_EXIT, DBG_TRACE_IF with their
// mask bit, a kernel object's KLOG with its flag.
std::string TraceKind(const std::vector<Token> &T, size_t Call) {
  const std::string &s = T[Call].Text;
  if (s == "DBG_ENTER")
    return "enter";
  if (s == "DBG_EXIT")
    return "exit";
  if (s != "DBG_TRACE_IF" && s != "KLOG")
    return "";
  auto Args = Arguments(T, Call + 1, nullptr);
  const size_t n = s == "KLOG" ? 1 : 0;
  if (Args.size() <= n || Args[n].second != Args[n].first + 1)
    return "";
  const std::string &Bit = T[Args[n].first].Text;
  return Bit == "DBG_MASK_ENTER" || Bit == "KDBG_ENTER" ? "enter" : Bit == "DBG_MASK_EXIT" || Bit == "KDBG_EXIT" ? "exit" : "";
}

const std::set<std::string> MARKS = {"ZEP_OPERATION", "KOPERATION", "ZEP_REPORT_AS", "ZEP_API_FRAME_BEGIN",
                                     "ZEP_API_FRAME_BEGIN_EX"};

struct Function;

struct Census {
  std::set<std::string> Allowed;
  // A function that implements an operation of another name: function,
  // operation (the aliases file).
  std::map<std::string, std::set<std::string>> Aliases;
  // Whether F may report as the operation Name: its own, or an alias's.
  bool Implements(const std::string &F, const std::string &Name) const {
    auto a = Aliases.find(F);
    return F == Name || (a != Aliases.end() && a->second.count(Name));
  }
  std::map<std::string, std::vector<const Macro *>> AllMacros; // every file's, by name
  // Line-writing macros and what they give a line: its name, its source.
  std::map<std::string, std::set<std::pair<NameKind, NameKind>>> Writers;
  std::vector<std::string> Errors;
  // Every line-writing place: where, the operation it names, its source.
  struct Place {
    std::string Path;
    int Line;
    std::string Name;
    std::string Source;
    std::string Carries = ""; // for a line naming the operation running: the ones it runs under
    std::string Text = "";    // its message: the longest run of literals the writing call is given
  };
  std::vector<Place> Sites;
  // The texts written where no operation is named: a writer's literal format
  // inside a macro body (the body's expansions are the places, which see no
  // literal), and the error text a scope kept written back
  // (SaveErrorMessage without the named-line prefix). Their file, line and
  // message count with the places' for --texts.
  std::vector<Place> TextPlaces;
  // The parameter of each line-writing macro that its writer's format takes.
  std::map<std::string, size_t> FormatParams;
  // The format argument of a writer's invocation at i: a direct write's, or
  // the macro's parameter that reaches its writer's format; -1 when unknown.
  int FormatArgument(const std::vector<Token> &T, size_t i) const {
    const int Direct = DirectFormat(T, i);
    if (Direct >= 0)
      return Direct;
    auto f = FormatParams.find(T[i].Text);
    return f == FormatParams.end() ? -1 : static_cast<int>(f->second);
  }
  // Reads the macro bodies: the parameter that reaches each writer's format,
  // then every writer invoked there with a literal format.
  void ReadMacroBodies() {
    for (bool Changed = true; Changed;) {
      Changed = false;
      for (const auto &[Name, List] : AllMacros)
        for (const Macro *pMacro : List) {
          const std::vector<Token> &B = pMacro->Body;
          for (size_t i = 0; i + 1 < B.size() && !FormatParams.count(Name); ++i) {
            if (B[i].Kind != TokKind::IDENT || B[i + 1].Text != "(" || B[i].Text == Name ||
                (DirectFormat(B, i) < 0 && !Writers.count(B[i].Text)))
              continue;
            const int n = FormatArgument(B, i);
            auto Args = Arguments(B, i + 1, nullptr);
            if (n < 0 || static_cast<size_t>(n) >= Args.size())
              continue;
            for (size_t k = Args[static_cast<size_t>(n)].first; k < Args[static_cast<size_t>(n)].second; ++k) {
              auto p = std::find(pMacro->Params.begin(), pMacro->Params.end(), B[k].Text);
              if (p != pMacro->Params.end()) {
                FormatParams[Name] = static_cast<size_t>(p - pMacro->Params.begin());
                Changed = true;
                break;
              }
            }
          }
        }
    }
    for (const auto &[Name, List] : AllMacros)
      for (const Macro *pMacro : List) {
        const std::vector<Token> &B = pMacro->Body;
        for (size_t i = 0; i + 1 < B.size(); ++i) {
          if (B[i].Kind != TokKind::IDENT || B[i + 1].Text != "(" || B[i].Text == Name || !Writers.count(B[i].Text))
            continue;
          const int n = FormatArgument(B, i);
          auto Args = Arguments(B, i + 1, nullptr);
          if (n < 0 || static_cast<size_t>(n) >= Args.size())
            continue;
          const std::string Text = LiteralOf(B, Args[static_cast<size_t>(n)]);
          if (!Text.empty())
            TextPlaces.push_back({pMacro->File, B[i].Line, "", "", "", Text});
        }
      }
  }
  // The sources the operations' lines carry (--sources): an operation, its
  // source, the path prefix of the files its places are in, and what the code
  // carries instead and why when it keeps another.
  struct SourceRow {
    std::string Operation, Source, Where, Kept, Why, At;
    bool Used = false;
    bool KeptSeen = false; // a file row's mark: a line carries the kept source
  };
  std::vector<SourceRow> SourceRows;
  // The traced functions: those writing an entering line, with the returns
  // they reach without their exiting line (--exits: the kept ones).
  struct Traced {
    std::string File, Function;
    size_t Returns = 0;         // the ways out checked
    std::vector<int> Bare;      // the lines of those without the exiting line
  };
  std::vector<Traced> TracedFunctions;
  struct ExitRow {
    std::string File, Function, Why, At;
    size_t Count = 0;
    bool Used = false;
  };
  std::vector<ExitRow> ExitRows;
  void CheckExits();
  size_t SourcesChecked = 0; // the lines whose source a row or the file rule checks
  // The operations a helper's lines carry (--helpers): the helper's file and
  // name, the operations its Part gives them, and what the code carries
  // instead and why when it carries others.
  struct HelperRow {
    std::string File, Function, Operations, Kept, Why, Unnamed, At;
    bool Used = false;
  };
  std::vector<HelperRow> HelperRows;
  bool CheckHelperRows = false;
  size_t UnnamedExplained = 0; // helpers carrying "?" whose row says who runs them
  bool CheckExitRows = false;
  // Checks every helper writing a line that names the operation running
  // against its row: the operations the call chain gives its lines are the
  // row's, or the ones its mark keeps.
  void CheckCarried();
  // Functions that name lines after one of their parameters: the parameter's
  // place, and what names a line when a call leaves it out.
  struct NameParam {
    std::string File; // where the function is defined
    size_t Count;     // the function's parameters
    size_t Optional;  // how many of them have a default
    size_t Index;
    NameKind Default;
    bool operator<(const NameParam &o) const {
      return File != o.File    ? File < o.File
             : Count != o.Count ? Count < o.Count
             : Optional != o.Optional ? Optional < o.Optional
             : Index != o.Index ? Index < o.Index
                                : Default < o.Default;
    }
  };
  std::map<std::string, std::set<NameParam>> NameParams;
  // The functions each file defines: a call finds its own file's first.
  std::set<std::pair<std::string, std::string>> Defined;
  // Declarations whose parameter defaults to the caller's name.
  std::map<std::pair<std::string, size_t>, size_t> CallerDefaults; // name, parameter count: defaults
  bool Final = false; // the last pass: faults and places are kept
  // Every function defined, by name (overloads and classes share a name: a
  // call is matched by name alone): whether it is marked, whether a line of
  // its own names the running operation, the names it calls.
  struct Node {
    bool Unmarked;
    bool WritesRunning;
    std::set<std::string> Calls;
    std::string Where;
    std::string Operation;            // what its mark names
    std::vector<size_t> RunningPlaces; // its places naming the operation running
    std::set<std::string> Refs;       // the names it uses as values (a template argument, an address)
  };
  std::map<std::string, std::vector<Node>> Graph;
  // The operations a call of Name runs under: the marks of the functions
  // that call it, followed through the unmarked ones (a constructor's lines
  // name the call that makes the object), across files; "?" where a chain
  // reaches a function no code calls by name (a callback, a function table).
  // Calls are matched by name, so a name several classes share gives the
  // operations of the callers of each. Memoised; a cycle adds nothing.
  std::map<std::string, std::vector<const Node *>> Callers;
  std::map<const Node *, std::set<std::string>> RunsUnder;
  std::map<std::string, std::vector<const Node *>> Referrers;
  std::set<std::string> Virtuals; // the names declared virtual or override
  // The class templates' parameters, and the classes a base list binds to
  // each (template, parameter index): a template's function that makes an
  // object of its parameter (make_unique<T>) runs the constructors of the
  // classes bound to it.
  std::map<std::string, std::vector<std::string>> TemplateParams;
  std::map<std::pair<std::string, size_t>, std::set<std::string>> Bindings;
  // Each class's bases, and the objects its fields own (a unique_ptr, or a
  // container of them): field, owned type.
  std::map<std::string, std::set<std::string>> Bases;
  std::map<std::string, std::map<std::string, std::string>> Owned;
  // The destructors an object of Type runs when it is destroyed in a member
  // of Class (a template parameter stands for the classes bound to it): its
  // own and its bases', and those of the classes derived from it, any of
  // which it may be.
  std::set<std::string> Destructors(const std::string &Class, const std::string &Type) {
    std::set<std::string> Types = {Type};
    auto Params = TemplateParams.find(Class);
    if (Params != TemplateParams.end()) {
      auto p = std::find(Params->second.begin(), Params->second.end(), Type);
      if (p != Params->second.end()) {
        auto b = Bindings.find({Class, static_cast<size_t>(p - Params->second.begin())});
        Types = b != Bindings.end() ? b->second : std::set<std::string>{};
      }
    }
    std::set<std::string> Out;
    std::vector<std::string> Up(Types.begin(), Types.end()), Down(Types.begin(), Types.end());
    while (!Up.empty()) {
      const std::string X = Up.back();
      Up.pop_back();
      if (!Out.insert("~" + X).second && !Types.count(X))
        continue;
      for (const std::string &B : Bases[X])
        Up.push_back(B);
    }
    while (!Down.empty()) {
      const std::string X = Down.back();
      Down.pop_back();
      for (const auto &[D, Of] : Bases)
        if (Of.count(X) && Out.insert("~" + D).second)
          Down.push_back(D);
    }
    return Out;
  }
  // Reads a class head [First, Brace): its name, a template's parameters,
  // and the template arguments of its bases; answers the class's name.
  std::string ReadClassHead(const std::vector<Token> &T, size_t First, size_t Brace) {
    size_t k = First;
    std::vector<std::string> Params;
    if (k < Brace && T[k].Text == "template" && k + 1 < Brace && T[k + 1].Text == "<") {
      int Depth = 0;
      for (++k; k < Brace; ++k) {
        Depth += T[k].Text == "<" ? 1 : T[k].Text == ">" ? -1 : 0;
        if ((T[k].Text == "class" || T[k].Text == "typename") && k + 1 < Brace && T[k + 1].Kind == TokKind::IDENT)
          Params.push_back(T[k + 1].Text);
        if (Depth == 0)
          break;
      }
    }
    while (k < Brace && T[k].Text != "class" && T[k].Text != "struct")
      ++k;
    if (k + 1 >= Brace || T[k + 1].Kind != TokKind::IDENT)
      return "";
    const std::string Name = T[k + 1].Text;
    if (!Params.empty())
      TemplateParams[Name] = Params;
    // The bases: the last name of each (outside its template arguments).
    {
      int Depth = 0;
      std::string Last;
      bool List_B = false;
      for (size_t m = k + 2; m < Brace; ++m) {
        Depth += T[m].Text == "<" ? 1 : T[m].Text == ">" ? -1 : 0;
        if (Depth == 0 && T[m].Text == ":")
          List_B = true;
        else if (List_B && Depth == 0 && T[m].Kind == TokKind::IDENT && T[m].Text != "public" &&
                 T[m].Text != "private" && T[m].Text != "protected" && T[m].Text != "virtual")
          Last = T[m].Text;
        if (List_B && Depth == 0 && (T[m].Text == "," || m + 1 == Brace) && !Last.empty()) {
          Bases[Name].insert(Last);
          Last.clear();
        }
      }
    }
    // Template<A, B::C> binds A and C to its parameters.
    for (k += 2; k + 1 < Brace; ++k) {
      if (T[k].Kind != TokKind::IDENT || T[k + 1].Text != "<")
        continue;
      const std::string Template = T[k].Text;
      size_t Index = 0;
      std::string Last;
      int Depth = 0;
      for (size_t m = k + 1; m < Brace; ++m) {
        Depth += T[m].Text == "<" ? 1 : T[m].Text == ">" ? -1 : 0;
        if (Depth == 1 && T[m].Kind == TokKind::IDENT)
          Last = T[m].Text;
        if ((Depth == 1 && T[m].Text == ",") || Depth == 0) {
          if (!Last.empty())
            Bindings[{Template, Index}].insert(Last);
          ++Index;
          Last.clear();
        }
        if (Depth == 0) {
          k = m;
          break;
        }
      }
    }
    return Name;
  }
  static std::string FileOf(const Node &N) { return N.Where.substr(0, N.Where.rfind(':')); }
  const std::set<std::string> &OperationsOf(const Node &X) {
    if (Callers.empty())
      for (const auto &[Caller, Nodes] : Graph)
        for (const Node &N : Nodes) {
          for (const std::string &Callee : N.Calls)
            if (Callee != Caller)
              Callers[Callee].push_back(&N);
          for (const std::string &Used : N.Refs)
            if (Used != Caller && Graph.count(Used))
              Referrers[Used].push_back(&N);
        }
    auto r = RunsUnder.find(&X);
    if (r != RunsUnder.end())
      return r->second;
    RunsUnder[&X]; // a cycle adds nothing
    const std::string &Name = NameAt(X);
    const std::string File = FileOf(X);
    std::set<std::string> Ops;
    bool Called_B = false;
    // A caller's mark, or the operations it runs under.
    auto RunBy = [&](const Node *pN) {
      Called_B = true;
      if (!pN->Operation.empty()) {
        Ops.insert(pN->Operation);
        return;
      }
      const std::set<std::string> &Up = OperationsOf(*pN);
      Ops.insert(Up.begin(), Up.end());
    };
    auto c = Callers.find(Name);
    if (c != Callers.end())
      for (const Node *pN : c->second) {
        // A call resolves to its own file's function of the name when
        // there is one.
        const std::string From = FileOf(*pN);
        if (From == File || !Defined.count({From, Name}))
          RunBy(pN);
      }
    // No call of the name reaches it: a call from a file defining its own
    // (a virtual function's override elsewhere), else a function handing it
    // on as a value (a template argument, a pointer), runs it.
    for (int Pass = 0; Pass < 2 && !Called_B; ++Pass) {
      const auto &From = Pass == 0 ? Callers : Referrers;
      auto r = From.find(Name);
      if (r != From.end() && (Pass == 1 || Virtuals.count(Name)))
        for (const Node *pN : r->second)
          RunBy(pN);
    }
    if (!Called_B)
      Ops.insert("?");
    return RunsUnder[&X] = Ops;
  }
  // The name a node is kept under.
  std::map<const Node *, std::string> Names;
  const std::string &NameAt(const Node &N) {
    if (Names.empty())
      for (const auto &[Name, Nodes] : Graph)
        for (const Node &M : Nodes)
          Names[&M] = Name;
    return Names[&N];
  }
  // The names passed to a parameter that names lines ("[%s]") or leads a
  // line's message ("%s -> ..."), at every call: the callee's file, name and
  // parameter, the name the call gives ("*": the operation running in the
  // caller; "<C:p>": the caller's own parameter passed on) and the caller.
  struct Passed {
    std::string File, Callee;
    size_t Index;
    std::string Name, CallerWhere, CallerOperation, At;
    bool Literal = false; // the call gives a literal
  };
  std::vector<Passed> PassedNames;
  // The functions whose parameter leads a line's message, as NameParams.
  std::map<std::string, std::set<NameParam>> MessageParams;
  // "<F:p>" as a place gives it: the files defining F and p's index.
  std::map<std::string, std::set<std::pair<std::string, size_t>>> ParamKeys;
  std::map<std::string, const Node *> NodeAt;
  std::map<std::string, std::set<std::string>> Expanded;
  // The concrete names "<F:p>" stands for: those F's callers pass, followed
  // up through callers that pass on a parameter of their own; "?" where no
  // code calls F by name.
  const std::set<std::string> &Expand(const std::string &Key) {
    auto e = Expanded.find(Key);
    if (e != Expanded.end())
      return e->second;
    if (NodeAt.empty())
      for (const auto &[Name, Nodes] : Graph)
        for (const Node &N : Nodes)
          NodeAt[N.Where] = &N;
    std::set<std::string> Seen, Out;
    ExpandFrom(Key, &Seen, &Out);
    if (Out.empty())
      Out.insert("?");
    return Expanded[Key] = Out;
  }
  // One walk up the callers: a parameter met twice adds nothing more.
  void ExpandFrom(const std::string &Key, std::set<std::string> *pSeen, std::set<std::string> *pOut) {
    if (!pSeen->insert(Key).second)
      return;
    const std::string F = Key.substr(1, Key.find(':') - 1);
    bool Called_B = false;
    for (const auto &[File, Index] : ParamKeys[Key])
      for (const Passed &P : PassedNames) {
        if (P.Callee != F || P.File != File || P.Index != Index)
          continue;
        Called_B = true;
        std::set<std::string> Names = {P.Name};
        if (P.Name == "*") {
          auto n = NodeAt.find(P.CallerWhere);
          Names = !P.CallerOperation.empty() ? std::set<std::string>{P.CallerOperation}
                  : n != NodeAt.end()         ? OperationsOf(*n->second)
                                              : std::set<std::string>{"?"};
        }
        for (const std::string &N : Names)
          if (N[0] == '<' && ParamKeys.count(N))
            ExpandFrom(N, pSeen, pOut);
          else
            pOut->insert(N);
      }
    if (!Called_B)
      pOut->insert("?");
  }
  // The names a place's line carries with every "<F:p>" expanded.
  std::set<std::string> Concrete(const std::set<std::string> &Names) {
    std::set<std::string> Out;
    for (const std::string &N : Names)
      if (!N.empty() && N[0] == '<' && ParamKeys.count(N)) {
        const std::set<std::string> &Up = Expand(N);
        Out.insert(Up.begin(), Up.end());
      } else
        Out.insert(N);
    return Out;
  }
  // A line whose message leads with a name ("%s -> ..."): the place, what
  // gives the name, and the function writing it.
  struct MessageName {
    size_t Place;
    std::string Name;      // concrete, or "<F:p@file>"
    bool Failure = false; // "%s fails": a literal there names the step that failed
  };
  std::vector<MessageName> MessageNames;
  size_t ParamPlaces = 0, MessageNamesChecked = 0;
  // Replaces the parameters of every place by the names the callers pass,
  // then checks the names leading the messages against the operations the
  // lines carry.
  void ResolvePassedNames() {
    for (size_t p = 0; p < Sites.size(); ++p) {
      auto c = Carried.find(p);
      const std::set<std::string> Names = c != Carried.end() ? c->second : std::set<std::string>{Sites[p].Name};
      if (std::none_of(Names.begin(), Names.end(), [](const std::string &n) { return !n.empty() && n[0] == '<'; }))
        continue;
      const std::set<std::string> Out = Concrete(Names);
      if (Out == Names)
        continue;
      ParamPlaces += Sites[p].Name[0] == '<';
      Carried[p] = Out;
      Sites[p].Carries = CarriedText(p);
    }
  }
  void CheckMessageNames() {
    for (const MessageName &M : MessageNames) {
      const Place &P = Sites[M.Place];
      // A helper's line led by a name its callers pass: each call's name
      // against the operation running at that call.
      if (M.Name[0] == '<' && P.Name == "*") {
        const std::string F = M.Name.substr(1, M.Name.find(':') - 1);
        for (const auto &[File, Index] : ParamKeys[M.Name])
          for (const Passed &C : PassedNames) {
            if (C.Callee != F || C.File != File || C.Index != Index || !Allowed.count(C.Name) ||
                (M.Failure && C.Literal))
              continue;
            auto n = NodeAt.find(C.CallerWhere);
            const std::set<std::string> Ops = !C.CallerOperation.empty() ? std::set<std::string>{C.CallerOperation}
                                              : n != NodeAt.end()         ? OperationsOf(*n->second)
                                                                          : std::set<std::string>{"?"};
            if (Ops.count("?"))
              continue;
            ++MessageNamesChecked;
            if (!Ops.count(C.Name))
              Errors.push_back(P.Path + ":" + std::to_string(P.Line) + ": a line of " + *Ops.begin() +
                               " (called at " + C.At + ") leads its message with the operation " + C.Name +
                               ": the line carries another operation");
          }
        continue;
      }
      auto c = Carried.find(M.Place);
      const std::set<std::string> Ops = c != Carried.end() ? c->second : std::set<std::string>{P.Name};
      std::set<std::string> Names = Concrete({M.Name});
      Names.erase("?");
      for (auto n = Names.begin(); n != Names.end();)
        n = Allowed.count(*n) ? std::next(n) : Names.erase(n);
      if (Names.empty() || Ops.count("*") || Ops.count("?"))
        continue;
      ++MessageNamesChecked;
      std::string Other;
      for (const std::string &N : Names)
        if (!Ops.count(N))
          Other += (Other.empty() ? "" : ",") + N;
      if (!Other.empty())
        Errors.push_back(P.Path + ":" + std::to_string(P.Line) + ": a line of " + CarriedText(M.Place) +
                         " leads its message with the operation " + Other + ": the line carries another operation");
    }
  }
  // The operations each place naming the running one carries (by place).
  std::map<size_t, std::set<std::string>> Carried;
  void NameRunningPlaces() {
    for (const auto &[Name, Nodes] : Graph)
      for (const Node &N : Nodes) {
        if (N.RunningPlaces.empty())
          continue;
        const std::set<std::string> Ops = N.Operation.empty() ? OperationsOf(N) : std::set<std::string>{N.Operation};
        for (size_t p : N.RunningPlaces)
          Carried[p] = Ops;
      }
    for (auto &[p, Ops] : Carried) {
      Sites[p].Carries = CarriedText(p);
      }
  }
  // What a place's line carries, as the list prints it.
  std::string CarriedText(size_t Index) const {
    auto c = Carried.find(Index);
    if (c == Carried.end())
      return Sites[Index].Name;
    std::string Text;
    for (const std::string &Op : c->second)
      Text += (Text.empty() ? "" : ",") + Op;
    return Text.empty() ? "?" : Text;
  }
  // The unmarked helper through which a call of Name reaches a line naming
  // the running operation ("" when none does); memoised.
  std::map<std::string, std::string> Reach;
  std::string Reaches(const std::string &Name) {
    auto r = Reach.find(Name);
    if (r != Reach.end())
      return r->second;
    Reach[Name] = ""; // a cycle adds nothing
    auto g = Graph.find(Name);
    if (g == Graph.end())
      return "";
    for (const Node &N : g->second) {
      if (!N.Unmarked)
        continue;
      if (N.WritesRunning)
        return Reach[Name] = Name;
      for (const std::string &Callee : N.Calls)
        if (Callee != Name && !Reaches(Callee).empty())
          return Reach[Name] = Name + " > " + Reaches(Callee);
    }
    return "";
  }
  // A function of an operation's name whose helpers write a line naming
  // the running operation is marked, as one writing it itself.
  void CheckHelpers() {
    for (const auto &[Name, Nodes] : Graph) {
      if (!Allowed.count(Name))
        continue;
      for (const Node &N : Nodes) {
        if (!N.Unmarked || N.WritesRunning)
          continue;
        for (const std::string &Callee : N.Calls) {
          if (Callee == Name)
            continue;
          const std::string Path = Reaches(Callee);
          if (!Path.empty()) {
            Errors.push_back(N.Where + ": the function " + Name +
                             " is named as an operation and writes a line through " + Path + " but is not marked");
            break;
          }
        }
      }
    }
  }

  void Error(const std::string &Where, const std::string &What) {
    if (Final)
      Errors.push_back(Where + ": " + What);
  }

  // A macro writes a line when its body writes one directly or invokes a
  // macro that does; its name kinds, its parameters followed through.
  void ClassifyMacros() {
    bool Changed = true;
    while (Changed) {
      Changed = false;
      for (const auto &[Name, List] : AllMacros) {
        for (const Macro *pMacro : List) {
          const std::vector<Token> &B = pMacro->Body;
          std::set<std::pair<NameKind, NameKind>> Kinds;
          for (size_t i = 0; i < B.size(); ++i) {
            std::pair<size_t, size_t> Arg, Src;
            if (DirectWrite(B, i, &Arg, &Src)) {
              Kinds.insert({NameOf(B, Arg.first, Arg.second, pMacro->Params),
                            SourceOf(B, Src.first, Src.second, pMacro->Params)});
              continue;
            }
            auto w = Writers.find(B[i].Text);
            if (B[i].Kind != TokKind::IDENT || w == Writers.end() || B[i].Text == Name)
              continue;
            for (const auto &[k, Source] : w->second)
              Kinds.insert({ThroughInvocation(B, i, k, pMacro->Params),
                            ThroughInvocation(B, i, Source, pMacro->Params, true)});
          }
          if (Kinds.empty())
            continue;
          std::set<std::pair<NameKind, NameKind>> &Known = Writers[Name];
          size_t Before = Known.size();
          Known.insert(Kinds.begin(), Kinds.end());
          Changed |= Known.size() != Before;
        }
      }
    }
  }

  // The name an invocation at i of a writer whose line is named k gives.
  NameKind ThroughInvocation(const std::vector<Token> &T, size_t i, const NameKind &k,
                             const std::vector<std::string> &Params, bool Source_B = false) {
    if (k.K != NameKind::PARAM)
      return k;
    const Macro *pMacro = AllMacros[T[i].Text].front();
    auto p = std::find(pMacro->Params.begin(), pMacro->Params.end(), k.Text);
    if (i + 1 >= T.size() || T[i + 1].Text != "(" || p == pMacro->Params.end())
      return {NameKind::UNKNOWN, T[i].Text};
    auto Args = Arguments(T, i + 1, nullptr);
    size_t n = static_cast<size_t>(p - pMacro->Params.begin());
    if (n >= Args.size())
      return {NameKind::UNKNOWN, T[i].Text};
    return Source_B ? SourceOf(T, Args[n].first, Args[n].second, Params) : NameOf(T, Args[n].first, Args[n].second, Params);
  }

  bool IsWriter(const Token &t) const { return t.Kind == TokKind::IDENT && Writers.count(t.Text); }

  void Scan(Source &S);
  void Site(const Source &S, int Line, const std::string &Name, const std::string &SourceName,
            const std::string &Text = "") {
    if (Final)
      Sites.push_back({S.Path, Line, Name, SourceName, "", Text});
  }
  // The lines' texts (--texts): a file, a message, how many places write it,
  // and whether a description gives it ("given") or none does ("unstated",
  // then perhaps why).
  struct TextRow {
    std::string File, Text, Verdict, At;
    size_t Count = 0, Seen = 0;
  };
  std::vector<TextRow> TextRows;
  bool CheckTextRows = false;
  void CheckTexts();
  // The text a source gives the lines of S: a literal as it is, the file's
  // own name (its ZEP_SRCFILE when it sets one, else the name the compiler
  // gives it), a constant of the file or an object-like macro of a literal;
  // "" for no source, "?" and the expression for one not known before it runs.
  std::string SourceText(const Source &S, const std::map<std::string, std::string> &Constants, const Function *pF,
                         const NameKind &k) const;
  // Checks the places against the rows: a place of a row's operation under
  // its path carries the row's source, or the one its mark keeps.
  void CheckSources(std::vector<Place> *pUnplaced);
};

enum class Scope { NS, CLASS, FUNC, LAMBDA, BLOCK };

struct Function {
  std::string Name;      // as __func__ gives it
  std::string Operation; // the operation its mark names; empty: unmarked
  bool Lambda = false;
  int Line = 0;
  bool Hook = false; // a load or unload hook
  bool Writes = false; // writes a line itself (or in a lambda of its own)
  bool Lifetime = false; // a constructor or destructor
  std::vector<std::string> Params;
  std::vector<bool> Texts;        // a parameter of a character pointer type
  std::vector<NameKind> Defaults; // what a parameter left out names
  bool WritesRunning = false;     // a line of its own names the operation running
  // Its entering and exiting lines: whether the entering line was written
  // (in token order), whether the statement being read writes the exiting
  // line, whether the last whole statement did or was a return, how many
  // tokens the statement being read has so far, and the returns (lines)
  // reached with no exiting line just before them.
  bool Void = false;
  bool Entered = false, StmtExit = false, StmtReturn = false, LastExit = false, LastReturn = false;
  size_t StmtTokens = 0;
  size_t Returns = 0;
  std::vector<int> BareReturns;
  std::vector<size_t> RunningPlaces; // those lines, in the census's places
  std::set<std::string> Calls;    // the names it calls (its lambdas' calls too)
  std::set<std::string> Refs;     // the names it uses as values: a function handed on is run by what takes it
  std::string Class;              // the class it is a member of ("" for none known)
};

// Expands, in place, a macro invoked at namespace or class scope whose body
// holds a definition: the functions it makes are scanned as written.
template <typename Wanted> bool ExpandDefinition(std::vector<Token> &T, size_t i, const Source &S, Wanted IsWanted) {
  auto m = S.Macros.find(T[i].Text);
  if (m == S.Macros.end() || !m->second.FunctionLike || i + 1 >= T.size() || T[i + 1].Text != "(")
    return false;
  const Macro &M = m->second;
  if (std::none_of(M.Body.begin(), M.Body.end(), IsWanted))
    return false;
  size_t Close = 0;
  auto Args = Arguments(T, i + 1, &Close);
  std::vector<Token> Out;
  for (size_t b = 0; b < M.Body.size(); ++b) {
    const Token &t = M.Body[b];
    if (t.Text == "#" && b + 1 < M.Body.size()) { // stringified parameter
      auto p = std::find(M.Params.begin(), M.Params.end(), M.Body[b + 1].Text);
      if (p != M.Params.end() && static_cast<size_t>(p - M.Params.begin()) < Args.size()) {
        auto a = Args[p - M.Params.begin()];
        Out.push_back({TokKind::STRING, Join(T, a.first, a.second), T[i].Line});
        ++b;
        continue;
      }
    }
    auto p = std::find(M.Params.begin(), M.Params.end(), t.Text);
    if (t.Kind == TokKind::IDENT && p != M.Params.end() && static_cast<size_t>(p - M.Params.begin()) < Args.size()) {
      auto a = Args[p - M.Params.begin()];
      for (size_t k = a.first; k < a.second; ++k)
        Out.push_back({T[k].Kind, T[k].Text, T[i].Line});
      continue;
    }
    if (t.Text == "##")
      continue;
    Out.push_back({t.Kind, t.Text, T[i].Line});
  }
  T.erase(T.begin() + static_cast<long>(i), T.begin() + static_cast<long>(Close) + 1);
  T.insert(T.begin() + static_cast<long>(i), Out.begin(), Out.end());
  return true;
}

// The function whose definition a '{' at namespace or class scope opens, from
// the statement [First, Brace); false for a class, an initialiser, a
// namespace. *pInit: the brace opens a member initialiser.
bool FunctionHead(const std::vector<Token> &T, size_t First, size_t Brace, Function *pF, bool *pInit, bool *pNs) {
  *pInit = false;
  *pNs = false;
  size_t i = SkipTemplatePrefixes(T, First, Brace);
  for (size_t k = i; k < Brace; ++k) {
    if (T[k].Text == "namespace" || (T[k].Text == "extern" && k + 1 < Brace && T[k + 1].Kind == TokKind::STRING)) {
      *pNs = true;
      return false;
    }
    if (T[k].Text == "(")
      break;
    if (T[k].Text == "class" || T[k].Text == "struct" || T[k].Text == "union" || T[k].Text == "enum")
      return false;
    if (T[k].Text == "=" && !(k > 0 && T[k - 1].Text == "operator"))
      return false;
  }
  // The parameter list: the first '(' at depth 0 after a name that is no
  // attribute or specifier.
  size_t Open = Brace;
  for (size_t k = i; k < Brace; ++k) {
    if (T[k].Text == "[" && k + 1 < Brace && T[k + 1].Text == "[") {
      while (k < Brace && !(T[k].Text == "]" && T[k + 1].Text == "]"))
        ++k;
      ++k;
      continue;
    }
    if (T[k].Text != "(")
      continue;
    if (SpecifierBrackets(T, k)) {
      k = Matching(T, k);
      continue;
    }
    Open = k;
    break;
  }
  if (Open == Brace)
    return false;
  // A declarator in parentheses, as a function returning a reference to an
  // array has: const int (&F())[2] {. The name is the one inside.
  if (Open + 1 < Brace && (T[Open + 1].Text == "&" || T[Open + 1].Text == "*" || T[Open + 1].Text == "&&")) {
    const size_t Group = Matching(T, Open);
    for (size_t k = Open + 2; k < Group; ++k)
      if (T[k].Text == "(" && T[k - 1].Kind == TokKind::IDENT) {
        Open = k;
        break;
      }
  }
  size_t Close = Matching(T, Open);
  // A member initialiser list: the brace is an initialiser unless it follows
  // the list's last ')' or '}'.
  for (size_t k = Close + 1; k < Brace; ++k)
    if (T[k].Text == ":") {
      const std::string &Prev = T[Brace - 1].Text;
      if (Prev != ")" && Prev != "}") {
        *pInit = true;
        return false;
      }
      break;
    }
  // The name: operator forms, destructors, qualified names.
  size_t n = Open - 1;
  std::string Name;
  size_t OperatorAt = std::string::npos;
  for (size_t k = i; k < Open; ++k)
    if (T[k].Text == "operator")
      OperatorAt = k;
  if (OperatorAt != std::string::npos) {
    Name = "operator";
    for (size_t k = OperatorAt + 1; k < Open; ++k)
      Name += (T[k].Kind == TokKind::IDENT && k > OperatorAt + 1 ? " " : "") + T[k].Text;
    if (Name == "operator(")
      Name = "operator()", Open = Matching(T, Open) + 1;
  } else {
    if (T[n].Kind != TokKind::IDENT)
      return false;
    Name = T[n].Text;
    if (n > 0 && T[n - 1].Text == "~")
      Name = "~" + Name;
    pF->Lifetime = Name[0] == '~' || (n > 1 && T[n - 1].Text == "::" && T[n - 2].Text == Name);
  }
  for (size_t k = i; k < Open; ++k)
    if (T[k].Text == "__attribute__" && k + 3 < Open &&
        (T[k + 3].Text == "constructor" || T[k + 3].Text == "destructor"))
      pF->Hook = true;
  pF->Name = Name;
  pF->Line = T[n].Line;
  for (const auto &[First, Last] : Arguments(T, Open, nullptr)) {
    size_t Eq = First;
    while (Eq < Last && T[Eq].Text != "=")
      ++Eq;
    std::string Param;
    bool Text = false;
    for (size_t k = First; k < Eq; ++k)
      if (T[k].Kind == TokKind::IDENT) {
        Text |= T[k].Text == "char";
        Param = T[k].Text;
      }
    pF->Params.push_back(Param);
    pF->Texts.push_back(Text);
    pF->Defaults.push_back(Eq < Last ? NameOf(T, Eq + 1, Last, {}) : NameKind{NameKind::UNKNOWN, "no default"});
  }
  return true;
}

// Whether the '{' at Brace, inside a function, opens a lambda's body.
bool LambdaBody(const std::vector<Token> &T, size_t Brace) {
  if (Brace == 0)
    return false;
  size_t k = Brace - 1;
  // Specifiers and a trailing return type between the ')' and the '{'.
  while (k > 0 && T[k].Text != ")" && T[k].Text != "]" && T[k].Text != ";" && T[k].Text != "{" &&
         T[k].Text != "}" && T[k].Text != "(" && T[k].Text != "=" && T[k].Text != ",")
    --k;
  if (T[k].Text == "]")
    return true;
  if (T[k].Text != ")")
    return false;
  if (k + 1 < Brace && T[k + 1].Kind == TokKind::IDENT && T[k + 1].Text != "mutable" && T[k + 1].Text != "noexcept" &&
      T[k + 1].Text != "constexpr")
    return false;
  // The matching '(' and what precedes it.
  int Depth = 0;
  for (size_t j = k + 1; j-- > 0;) {
    if (T[j].Text == ")")
      ++Depth;
    else if (T[j].Text == "(" && --Depth == 0)
      return j > 0 && T[j - 1].Text == "]";
  }
  return false;
}

std::string Census::SourceText(const Source &S, const std::map<std::string, std::string> &Constants,
                               const Function *pF, const NameKind &k) const {
  auto Literal = [](const Macro &M, std::string *pText) {
    if (M.FunctionLike || M.Body.size() != 1 || M.Body[0].Kind != TokKind::STRING)
      return false;
    *pText = M.Body[0].Text;
    return true;
  };
  std::string Text;
  switch (k.K) {
  case NameKind::LITERAL:
    return k.Text;
  case NameKind::SRCFILE: {
    auto m = S.Macros.find("ZEP_SRCFILE");
    if (m != S.Macros.end() && Literal(m->second, &Text))
      return Text;
    return S.Path.substr(S.Path.rfind('/') + 1);
  }
  case NameKind::PARAM:
    return "<" + (pF ? pF->Name : std::string()) + ":" + k.Text + ">";
  default:
    break;
  }
  if (k.Text.empty())
    return "";
  auto c = Constants.find(k.Text);
  if (c != Constants.end())
    return c->second;
  auto m = S.Macros.find(k.Text);
  if (m != S.Macros.end() && Literal(m->second, &Text))
    return Text;
  auto a = AllMacros.find(k.Text);
  if (a != AllMacros.end() && a->second.size() == 1 && Literal(*a->second.front(), &Text))
    return Text;
  return "?" + k.Text;
}

void Census::CheckSources(std::vector<Place> *pUnplaced) {
  // The lines an operation writes through the unmarked helpers of its own
  // file (whose lines name the operation running): the row's, as its own.
  // Helpers elsewhere are matched by name alone, so they are left unplaced.
  std::map<size_t, std::vector<SourceRow *>> Through;
  for (SourceRow &R : SourceRows)
    for (const auto &[Name, Nodes] : Graph)
      for (const Node &N : Nodes) {
        const std::string Path = N.Where.substr(0, N.Where.rfind(':'));
        if (R.Operation == "*" || N.Operation != R.Operation || Path.rfind(R.Where, 0) != 0)
          continue;
        std::set<const Node *> Seen;
        std::vector<const Node *> ToVisit = {&N};
        while (!ToVisit.empty()) {
          const Node *pN = ToVisit.back();
          ToVisit.pop_back();
          if (!Seen.insert(pN).second)
            continue;
          for (size_t p : pN->RunningPlaces)
            Through[p].push_back(&R);
          for (const std::string &Callee : pN->Calls) {
            auto g = Graph.find(Callee);
            if (g != Graph.end())
              for (const Node &C : g->second)
                if (C.Unmarked && C.Where.substr(0, C.Where.rfind(':')) == Path)
                  ToVisit.push_back(&C);
          }
        }
      }
  // A file row ("*" for the operation) names the source of every line of the
  // files under its path that no operation's row places: "<file>" is the
  // writing file's name, "<stem>" that name without its extension; the
  // longest path wins.
  auto FileName = [](const std::string &Path) { return Path.substr(Path.rfind('/') + 1); };
  auto Resolve = [&](const std::string &Source, const std::string &Path) {
    const std::string Name = FileName(Path);
    if (Source == "<file>")
      return Name;
    if (Source == "<stem>")
      return Name.substr(0, Name.rfind('.'));
    return Source;
  };
  for (size_t Index = 0; Index < Sites.size(); ++Index) {
    const Place &P = Sites[Index];
    const std::string Where = P.Path + ":" + std::to_string(P.Line);
    bool Placed_B = false;
    std::vector<SourceRow *> Rows;
    for (SourceRow &R : SourceRows)
      if (R.Operation == P.Name && R.Operation != "*" && P.Path.rfind(R.Where, 0) == 0)
        Rows.push_back(&R);
    auto t = Through.find(Index);
    if (t != Through.end())
      Rows.insert(Rows.end(), t->second.begin(), t->second.end());
    for (SourceRow *pR : Rows) {
      SourceRow &R = *pR;
      R.Used = Placed_B = true;
      const std::string Name = P.Name == "*" ? R.Operation + " (through a helper of its file)" : P.Name;
      if (P.Source == R.Source && R.Kept.empty())
        continue;
      if (!R.Kept.empty() && P.Source == R.Kept)
        continue;
      if (P.Source == R.Source)
        Errors.push_back(R.At + ": a stale mark: the line of " + Name + " at " + Where + " carries the row's source " +
                         R.Source + ", not the kept " + R.Kept);
      else
        Errors.push_back(Where + ": a line of " + Name + " carries the source " + P.Source + ", where its row gives " +
                         R.Source + (R.Kept.empty() ? "" : " (and keeps " + R.Kept + ")") + " (" + R.At + ")");
    }
    SourcesChecked += Placed_B;
    if (!Placed_B) {
      SourceRow *pFileRow = nullptr;
      for (SourceRow &R : SourceRows)
        if (R.Operation == "*" && P.Path.rfind(R.Where, 0) == 0 &&
            (!pFileRow || R.Where.size() > pFileRow->Where.size()))
          pFileRow = &R;
      if (pFileRow) {
        SourceRow &R = *pFileRow;
        R.Used = Placed_B = true;
        ++SourcesChecked;
        const std::string Wanted = Resolve(R.Source, P.Path);
        if (!R.Kept.empty() && P.Source == Resolve(R.Kept, P.Path))
          R.KeptSeen = true;
        else if (P.Source != Wanted)
          Errors.push_back(Where + ": a line carries the source " + P.Source + ", where the row of its file gives " +
                           Wanted + (R.Kept.empty() ? "" : " (and keeps " + Resolve(R.Kept, P.Path) + ")") + " (" +
                           R.At + ")");
      } else if (SourceRows.empty()) {
        // No rows read: the sources are not checked.
      } else if (!P.Source.empty() && P.Source[0] != '<' && P.Source[0] != '?') {
        // No row: the line carries its file's name (with or without its
        // extension). A kernel line names none; a record or a source passed
        // in is named elsewhere.
        ++SourcesChecked;
        const std::string Name = FileName(P.Path);
        if (P.Source != Name && P.Source != Name.substr(0, Name.rfind('.')))
          Errors.push_back(Where + ": a line carries the source " + P.Source + ", not its file's name " + Name +
                           ", and no row gives it");
      } else if (P.Source.empty() && P.Path.rfind("kernel/", 0) == 0) {
        ++SourcesChecked;
      }
    }
    if (!Placed_B)
      pUnplaced->push_back(P);
  }
  for (const SourceRow &R : SourceRows) {
    if (!R.Used)
      Errors.push_back(R.At + ": the row of " + R.Operation + " under " + R.Where + " places no line");
    else if (R.Operation == "*" && !R.Kept.empty() && !R.KeptSeen)
      Errors.push_back(R.At + ": a stale mark: no line under " + R.Where + " carries the kept " + R.Kept);
  }
}

void Census::CheckExits() {
  std::map<std::pair<std::string, std::string>, ExitRow *> Rows;
  for (ExitRow &R : ExitRows)
    Rows[{R.File, R.Function}] = &R;
  // A function's overloads of one file together.
  std::map<std::pair<std::string, std::string>, std::vector<int>> Bare;
  for (const Traced &F : TracedFunctions)
    if (!F.Bare.empty()) {
      std::vector<int> &Lines = Bare[{F.File, F.Function}];
      Lines.insert(Lines.end(), F.Bare.begin(), F.Bare.end());
    }
  for (const auto &[Key, Lines] : Bare) {
    std::string Where;
    for (int Line : Lines)
      Where += (Where.empty() ? ":" : ", :") + std::to_string(Line);
    auto r = Rows.find(Key);
    if (r != Rows.end()) {
      r->second->Used = true;
      if (r->second->Count == Lines.size())
        continue;
      Errors.push_back(Key.first + ": " + Key.second + " leaves " + std::to_string(Lines.size()) +
                       " times without its exiting line (" + Where + "), where its row keeps " +
                       std::to_string(r->second->Count) + " (" + r->second->At + ")");
      continue;
    }
    Errors.push_back(Key.first + ": " + Key.second + " writes its entering line and leaves without its exiting line at " +
                     Where);
  }
  for (const ExitRow &R : ExitRows)
    if (!R.Used)
      Errors.push_back(R.At + ": a stale row: " + R.Function + " in " + R.File +
                       " writes its exiting line on every way out");
}

void Census::CheckTexts() {
  std::map<std::pair<std::string, std::string>, TextRow *> Rows;
  for (TextRow &R : TextRows)
    Rows[{R.File, R.Text}] = &R;
  std::map<std::pair<std::string, std::string>, size_t> Counts;
  for (const Place &P : Sites)
    if (P.Source != "<record>")
      ++Counts[{P.Path, P.Text}];
  for (const Place &P : TextPlaces)
    ++Counts[{P.Path, P.Text}];
  for (const auto &[Key, n] : Counts) {
    auto r = Rows.find(Key);
    if (r == Rows.end()) {
      Errors.push_back(Key.first + ": a line \"" + Key.second + "\" (" + std::to_string(n) +
                       " places) that no row lists: give it with \"given\" or \"unstated\"");
      continue;
    }
    r->second->Seen = n;
    if (r->second->Count != n)
      Errors.push_back(Key.first + ": the line \"" + Key.second + "\" is written at " + std::to_string(n) +
                       " places, where its row counts " + std::to_string(r->second->Count) + " (" + r->second->At + ")");
  }
  for (const TextRow &R : TextRows)
    if (R.Seen == 0)
      Errors.push_back(R.At + ": the row of \"" + R.Text + "\" in " + R.File + " places no line");
}

void Census::CheckCarried() {
  // The operations of each helper of a file, its overloads together.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> Helpers;
  for (const auto &[Name, Nodes] : Graph)
    for (const Node &N : Nodes)
      if (!N.RunningPlaces.empty() && N.Operation.empty()) {
        std::set<std::string> &Ops = Helpers[{FileOf(N), Name}];
        for (size_t p : N.RunningPlaces)
          Ops.insert(Carried[p].begin(), Carried[p].end());
      }
  // A helper naming its lines after a parameter (or reporting as one): the
  // names its callers pass, as the operations they carry.
  for (size_t p = 0; p < Sites.size(); ++p)
    if (Sites[p].Name[0] == '<' && Carried.count(p)) {
      const std::string &Name = Sites[p].Name;
      std::set<std::string> &Ops = Helpers[{Sites[p].Path, Name.substr(1, Name.find(':') - 1)}];
      Ops.insert(Carried[p].begin(), Carried[p].end());
    }
  auto Text = [](const std::set<std::string> &Ops) {
    std::string t;
    for (const std::string &Op : Ops)
      t += (t.empty() ? "" : ",") + Op;
    return t;
  };
  std::map<std::pair<std::string, std::string>, HelperRow *> Rows;
  for (HelperRow &R : HelperRows)
    Rows[{R.File, R.Function}] = &R;
  for (const auto &[Key, Ops] : Helpers) {
    const std::string Code = Text(Ops);
    auto r = Rows.find(Key);
    if (r == Rows.end()) {
      Errors.push_back(Key.first + ": the lines of " + Key.second + " carry " + Code +
                       ": no row gives the operations its lines carry");
      continue;
    }
    HelperRow &R = *r->second;
    R.Used = true;
    // A caller the sources do not name is said, or the line's operation is
    // left unexplained.
    if (Ops.count("?") && R.Unnamed.empty())
      Errors.push_back(Key.first + ": the lines of " + Key.second +
                       " carry \"?\": its row does not say who runs it, which the sources do not name (" + R.At + ")");
    else if (!Ops.count("?") && !R.Unnamed.empty())
      Errors.push_back(R.At + ": a stale reason: the lines of " + Key.second + " no longer carry \"?\"");
    if (!Ops.count("?") || !R.Unnamed.empty())
      UnnamedExplained += Ops.count("?");
    if (R.Kept.empty() ? Code == R.Operations : Code == R.Kept)
      continue;
    if (Code == R.Operations)
      Errors.push_back(R.At + ": a stale mark: the lines of " + Key.second + " carry the row's " + Code +
                       ", not the kept " + R.Kept);
    else
      Errors.push_back(Key.first + ": the lines of " + Key.second + " carry " + Code + ", where its row gives " +
                       R.Operations + (R.Kept.empty() ? "" : " (and keeps " + R.Kept + ")") + " (" + R.At + ")");
  }
  for (const HelperRow &R : HelperRows)
    if (!R.Used)
      Errors.push_back(R.At + ": the row of " + R.Function + " in " + R.File + " places no line");
}

void Census::Scan(Source &S) {
  std::vector<Token> &T = S.Tokens;
  struct Frame {
    Scope Kind;
    int Function;      // index in Functions, or -1
    std::string Class = ""; // a class's name
  };
  std::vector<Frame> Stack = {{Scope::NS, -1}};
  std::vector<Function> Functions;
  // The lambdas the function being read names: a call of one is no call
  // of a function of the same name elsewhere.
  std::set<std::string> LocalLambdas;
  size_t Statement = 0;
  auto Where = [&](int Line) { return S.Path + ":" + std::to_string(Line); };
  // The file's constants of a literal (a source a line may be given by name).
  std::map<std::string, std::string> Constants;
  for (size_t i = 0; i + 4 < T.size(); ++i) {
    if (T[i].Kind != TokKind::IDENT)
      continue;
    if (T[i + 1].Text == "=" && T[i + 2].Kind == TokKind::STRING && T[i + 3].Text == ";")
      Constants[T[i].Text] = T[i + 2].Text;
    else if (T[i + 1].Text == "[" && T[i + 2].Text == "]" && T[i + 3].Text == "=" && T[i + 4].Kind == TokKind::STRING)
      Constants[T[i].Text] = T[i + 4].Text;
  }
  auto Inner = [&]() -> Function * {
    for (auto f = Stack.rbegin(); f != Stack.rend(); ++f)
      if (f->Function >= 0)
        return &Functions[static_cast<size_t>(f->Function)];
    return nullptr;
  };
  // The function a lambda is written in (or the function itself).
  auto Owner = [&]() -> Function * {
    for (auto f = Stack.rbegin(); f != Stack.rend(); ++f)
      if (f->Function >= 0 && !Functions[static_cast<size_t>(f->Function)].Lambda)
        return &Functions[static_cast<size_t>(f->Function)];
    return nullptr;
  };
  // A name given explicitly is the operation of the function that gives it,
  // or one the aliases say it implements.
  auto Corresponds = [&](const std::string &Name, int Line, const char *pHow_c) {
    Function *pOwner = Owner();
    if (pOwner && !Implements(pOwner->Name, Name))
      Error(Where(Line), std::string(pHow_c) + " " + Name + " in " + pOwner->Name +
                             ", which is no such operation (nor aliased to it)");
  };
  // Registers the parameter n of F with the functions of Map and answers
  // its key, "<F:p@file>": another file's function of the name has its own
  // callers.
  auto ParamKey = [&](std::map<std::string, std::set<NameParam>> &Map, Function *pF, size_t n) {
    const size_t Optional = static_cast<size_t>(std::count_if(
        pF->Defaults.begin(), pF->Defaults.end(), [](const NameKind &d) { return d.Text != "no default"; }));
    Map[pF->Name].insert({S.Path, pF->Params.size(), Optional, n, pF->Defaults[n]});
    const std::string Key = "<" + pF->Name + ":" + pF->Params[n] + "@" + S.Path + ">";
    ParamKeys[Key].insert({S.Path, n});
    return Key;
  };
  // The operation a line in function F names: its mark, else (an unmarked
  // function or a lambda) the one running, unless it is a hook.
  auto LineName = [&](Function *pF, const NameKind &k, int Line) -> std::string {
    switch (k.K) {
    case NameKind::RUNNING:
      if (pF && !pF->Operation.empty())
        return pF->Operation;
      if (pF && pF->Hook)
        Error(Where(Line), "a line of the hook " + pF->Name + " outside its operation");
      return "*";
    case NameKind::FUNC:
      if (!pF || pF->Lambda) {
        Error(Where(Line), "a line named after a lambda (operator())");
        return "operator()";
      }
      if (pF->Operation != pF->Name)
        Error(Where(Line), "a line named " + pF->Name + " by __func__ in a function that is no operation (line " +
                               std::to_string(pF->Line) + ")");
      return pF->Name;
    case NameKind::CALLER:
      Error(Where(Line), "a line named after its function's caller by default");
      return "?";
    case NameKind::LITERAL:
      Corresponds(k.Text, Line, "a line named");
      return k.Text;
    case NameKind::RECORD:
      return "*";
    case NameKind::PARAM:
      // Named by a parameter: the census follows the function's callers.
      if (pF && !pF->Lambda) {
        auto p = std::find(pF->Params.begin(), pF->Params.end(), k.Text);
        if (p != pF->Params.end()) {
          return ParamKey(NameParams, pF, static_cast<size_t>(p - pF->Params.begin()));
        }
      }
      [[fallthrough]];
    case NameKind::UNKNOWN:
    case NameKind::SRCFILE: // a source, never a name
      Error(Where(Line), "a line named by a value (" + k.Text + "): its name is not known before it runs" + (pF ? " in " + pF->Name : std::string()));
      return "?";
    }
    return "?";
  };

  // A call passing Name to the parameter Index of Callee (defined in File).
  auto PassCall = [&](const std::string &File, const std::string &Callee, size_t Index, const std::string &Name,
                      int Line, bool Literal_B = false) {
    Function *pOwner = Owner();
    if (Final && pOwner)
      PassedNames.push_back({File, Callee, Index, Name, Where(pOwner->Line), pOwner->Operation, Where(Line), Literal_B});
  };
  // The name a message's leading "%s" is given in F: a literal, F's own
  // name, the operation running ("*"), or a parameter of F ("<F:p>", whose
  // callers are followed); "" for any other value.
  auto MessageNameOf = [&](Function *pF, const NameKind &k) -> std::string {
    switch (k.K) {
    case NameKind::LITERAL:
      return k.Text;
    case NameKind::FUNC:
    case NameKind::CALLER:
      return pF->Lambda ? "*" : pF->Name;
    case NameKind::RUNNING:
      return pF->Operation.empty() ? "*" : pF->Operation;
    case NameKind::PARAM: {
      if (pF->Lambda)
        return "";
      auto p = std::find(pF->Params.begin(), pF->Params.end(), k.Text);
      const size_t n = static_cast<size_t>(p - pF->Params.begin());
      if (p == pF->Params.end() || !pF->Texts[n])
        return "";
      return ParamKey(MessageParams, pF, n);
    }
    default:
      return "";
    }
  };
  // A line at the writing call Call whose message begins with "%s": the
  // name that argument gives, kept with the place just made.
  auto LeadingName = [&](Function *pF, size_t Call) {
    if (!pF || Call + 1 >= T.size() || T[Call + 1].Text != "(")
      return;
    auto Args = Arguments(T, Call + 1, nullptr);
    const std::string Message = MessageOf(T, Call);
    for (size_t a = 0; a + 1 < Args.size(); ++a) {
      std::string Run;
      for (size_t k = Args[a].first; k < Args[a].second && T[k].Kind == TokKind::STRING; ++k)
        Run += T[k].Text;
      if (Run.empty() || Run != Message)
        continue;
      if (Run.rfind("%s", 0) != 0)
        return;
      // "Step fails (...)" with a literal names the step that failed; a
      // function's own name there ("%s failed" with its name) names the
      // operation.
      const NameKind Given = NameOf(T, Args[a + 1].first, Args[a + 1].second, pF->Params);
      const bool Failure_B = Run.rfind("%s fail", 0) == 0;
      if (Failure_B && Given.K == NameKind::LITERAL)
        return;
      const std::string Name = MessageNameOf(pF, Given);
      if (Final && !Name.empty() && Name != "*")
        MessageNames.push_back({Sites.size() - 1, Name, Failure_B});
      return;
    }
  };

  for (size_t i = 0; i < T.size(); ++i) {
    const Token &t = T[i];
    Scope Here = Stack.back().Kind;
    bool InFunction = Here == Scope::FUNC || Here == Scope::LAMBDA || Here == Scope::BLOCK;
    // A macro that makes a function at namespace scope, or one that calls a
    // function naming lines after a parameter: read as expanded.
    if (t.Kind == TokKind::IDENT && !InFunction &&
        ExpandDefinition(T, i, S, [](const Token &b) { return b.Text == "{"; })) {
      --i;
      continue;
    }
    if (t.Kind == TokKind::IDENT && InFunction &&
        ExpandDefinition(T, i, S, [this](const Token &b) { return NameParams.count(b.Text) != 0; })) {
      --i;
      continue;
    }
    // A brace ends the statement being read: a return after it has no
    // exiting line just before it.
    if ((t.Text == "{" || t.Text == "}") && t.Kind == TokKind::PUNCT && InFunction && Inner()) {
      Function *pE = Inner();
      pE->StmtTokens = 0;
      pE->StmtExit = pE->StmtReturn = false;
      if (!(t.Text == "}" && Stack.back().Kind != Scope::BLOCK))
        pE->LastExit = pE->LastReturn = false;
    }
    if (t.Text == "{" && t.Kind == TokKind::PUNCT) {
      if (InFunction) {
        if (LambdaBody(T, i)) {
          Function F;
          F.Name = "operator()";
          F.Lambda = true;
          F.Line = t.Line;
          Functions.push_back(F);
          Stack.push_back({Scope::LAMBDA, static_cast<int>(Functions.size()) - 1});
        } else {
          Stack.push_back({Scope::BLOCK, -1});
        }
        continue;
      }
      Function F;
      bool Init = false, Ns = false;
      if (FunctionHead(T, Statement, i, &F, &Init, &Ns)) {
        for (size_t k = Statement; k < i && T[k].Text != "("; ++k)
          F.Void |= T[k].Text == "void";
        Defined.insert({S.Path, F.Name});
        LocalLambdas.clear();
        // Its class: the one it is written in, else its qualifier.
        F.Class = Stack.back().Kind == Scope::CLASS ? Stack.back().Class : std::string();
        const std::string Bare = F.Name[0] == '~' ? F.Name.substr(1) : F.Name;
        for (size_t k = Statement; F.Class.empty() && k + 2 < i; ++k)
          if (T[k].Kind == TokKind::IDENT && T[k + 1].Text == "::" &&
              (T[k + 2].Text == Bare || (T[k + 2].Text == "~" && k + 3 < i && T[k + 3].Text == Bare)))
            F.Class = T[k].Text;
        // A destructor destroys what its class's fields own.
        if (F.Name[0] == '~' && Owned.count(F.Class))
          for (const auto &[Field, Type] : Owned[F.Class]) {
            const std::set<std::string> Ends = Destructors(F.Class, Type);
            F.Calls.insert(Ends.begin(), Ends.end());
          }
        // A constructor's member initialisers call the bases' constructors.
        for (size_t k = Statement; k + 1 < i; ++k) {
          if (T[k].Text == "virtual" || T[k].Text == "override")
            Virtuals.insert(F.Name);
          if (F.Lifetime && T[k].Text == ")" && T[k + 1].Text == ":")
            for (size_t m = k + 2; m + 1 < i; ++m)
              if (T[m].Kind == TokKind::IDENT && (T[m + 1].Text == "(" || T[m + 1].Text == "{") &&
                  T[m - 1].Text != "::")
                F.Calls.insert(T[m].Text);
        }
        Functions.push_back(F);
        Stack.push_back({Scope::FUNC, static_cast<int>(Functions.size()) - 1});
      } else if (Init) {
        // A member initialiser: skip it, the statement goes on.
        i = Matching(T, i);
        continue;
      } else {
        Stack.push_back({Ns ? Scope::NS : Scope::CLASS, -1, Ns ? std::string() : ReadClassHead(T, Statement, i)});
      }
      Statement = i + 1;
      continue;
    }
    if (t.Text == "}" && t.Kind == TokKind::PUNCT) {
      if (Stack.size() > 1) {
        Frame Done = Stack.back();
        Stack.pop_back();
        if (Done.Function >= 0) {
          Function &F = Functions[static_cast<size_t>(Done.Function)];
          // A void function that falls off its end leaves there too.
          if (F.Entered && F.Void && !F.LastExit && !F.LastReturn) {
            F.BareReturns.push_back(t.Line);
            ++F.Returns;
          }
          if (Final && F.Entered && !F.Lambda)
            TracedFunctions.push_back({S.Path, F.Name, F.Returns, F.BareReturns});
          if (Final && !F.Lambda)
            Graph[F.Name].push_back({F.Operation.empty() && !F.Hook && !F.Lifetime, F.WritesRunning, F.Calls, Where(F.Line),
                                     F.Operation, F.RunningPlaces, F.Refs});
          if (F.Hook && F.Operation.empty())
            Error(Where(F.Line), "the load or unload hook " + F.Name + " is not marked as an operation");
          // A function of an operation's name that writes a line names it:
          // it is marked, else its lines name whatever operation runs it.
          if (!F.Lambda && F.Writes && F.Operation.empty() && !F.Hook && Allowed.count(F.Name))
            Error(Where(F.Line), "the function " + F.Name + " is named as an operation and writes a line but is not marked");
          else if (!F.Lambda && (F.Name.rfind("ZEP_", 0) == 0 || F.Name.rfind("ZEPI_", 0) == 0) && Allowed.count(F.Name) &&
              Stack.back().Kind != Scope::CLASS && F.Operation.empty())
            Error(Where(F.Line), "the exported call " + F.Name + " is not marked as an operation");
        }
      }
      Statement = i + 1;
      continue;
    }
    if (!InFunction) {
      // A field owning an object: std::unique_ptr<T> Name, or a container of them.
      if (t.Text == ";" && Here == Scope::CLASS && !Stack.back().Class.empty()) {
        std::string Type, Name;
        for (size_t k = Statement; k + 2 < i; ++k)
          if (T[k].Text == "unique_ptr" && T[k + 1].Text == "<") {
            int Depth = 0;
            for (size_t m = k + 1; m < i; ++m) {
              Depth += T[m].Text == "<" ? 1 : T[m].Text == ">" ? -1 : 0;
              if (Depth == 1 && T[m].Kind == TokKind::IDENT && T[m].Text != "const")
                Type = T[m].Text;
              if (Depth == 0)
                break;
            }
            break;
          }
        for (size_t k = Statement; !Type.empty() && k < i; ++k) {
          if (T[k].Text == "=" || T[k].Text == "{" || T[k].Text == "(")
            break;
          if (T[k].Kind == TokKind::IDENT)
            Name = T[k].Text;
        }
        if (!Type.empty() && !Name.empty() && Name != Type)
          Owned[Stack.back().Class][Name] = Type;
      }
      if (t.Text == ";") {
        Function D;
        bool Init = false, Ns = false;
        const bool Head_B = FunctionHead(T, Statement, i, &D, &Init, &Ns);
        for (size_t k = Statement; Head_B && k < i; ++k)
          if (T[k].Text == "virtual" || T[k].Text == "override")
            Virtuals.insert(D.Name);
        if (Head_B &&
            std::any_of(D.Defaults.begin(), D.Defaults.end(), [](const NameKind &k) { return k.K == NameKind::CALLER; }))
          CallerDefaults[{D.Name, D.Params.size()}] = static_cast<size_t>(std::count_if(
              D.Defaults.begin(), D.Defaults.end(), [](const NameKind &k) { return k.Text != "no default"; }));
      }
      if (t.Text == ";" || (t.Text == ":" && i > 0 &&
                            (T[i - 1].Text == "public" || T[i - 1].Text == "private" || T[i - 1].Text == "protected")))
        Statement = i + 1;
      continue;
    }
    if (Inner() && t.Kind == TokKind::PUNCT && t.Text == ";") {
      Function *pE = Inner();
      pE->LastExit = pE->StmtExit;
      pE->LastReturn = pE->StmtReturn;
      pE->StmtExit = pE->StmtReturn = false;
      pE->StmtTokens = 0;
      continue;
    }
    if (Inner() && t.Text == "return") {
      Function *pE = Inner();
      if (pE->Entered) {
        ++pE->Returns;
        if (pE->StmtTokens != 0 || !pE->LastExit)
          pE->BareReturns.push_back(t.Line);
      }
      pE->StmtReturn = true;
    }
    if (Inner())
      ++Inner()->StmtTokens;
    if (t.Kind != TokKind::IDENT)
      continue;
    Function *pF = Inner();
    // An entering or exiting line.
    if (pF && i + 1 < T.size() && T[i + 1].Text == "(") {
      const std::string Kind = TraceKind(T, i);
      if (Kind == "enter" && !pF->Entered) {
        pF->Entered = true;
      } else if (Kind == "exit") {
        pF->StmtExit = true;
      }
    }
    if (i + 2 < T.size() && T[i + 1].Text == "=" && T[i + 2].Text == "[")
      LocalLambdas.insert(t.Text);
    // Marks.
    if (MARKS.count(t.Text)) {
      std::string Operation;
      if (t.Text == "ZEP_OPERATION" || t.Text == "KOPERATION") {
        Operation = pF ? pF->Name : "?";
      } else if (i + 1 < T.size() && T[i + 1].Text == "(") {
        auto Args = Arguments(T, i + 1, nullptr);
        if (!Args.empty() && t.Text == "ZEP_REPORT_AS") {
          NameKind k = NameOf(T, Args[0].first, Args[0].second, pF ? pF->Params : std::vector<std::string>{});
          if (k.K != NameKind::LITERAL) {
            // A helper reporting as the operation its callers name: the
            // callers are checked.
            std::string Name = LineName(pF, k, t.Line);
            if (pF)
              pF->Operation = Name;
            continue;
          }
          Operation = k.Text;
          Corresponds(Operation, t.Line, "a helper reporting as");
        } else if (!Args.empty()) {
          Operation = Join(T, Args[0].first, Args[0].second);
          Corresponds(Operation, t.Line, "a frame of");
        }
      }
      if (Operation == "operator()")
        Error(Where(t.Line), "an operation mark in a lambda names operator()");
      else if (pF && pF->Lifetime && (t.Text == "ZEP_OPERATION" || t.Text == "KOPERATION"))
        Error(Where(t.Line), "the constructor or destructor " + pF->Name +
                                 " is marked as an operation: its lines name the call that makes or ends the object");
      else if (!Allowed.count(Operation))
        Error(Where(t.Line), "the operation " + Operation + " is not an operation of the library");
      if (pF)
        pF->Operation = Operation;
      continue;
    }
    std::pair<size_t, size_t> Arg, Src;
    const bool Direct_B = DirectWrite(T, i, &Arg, &Src);
    // The error text written back without the named-line prefix: a text of
    // its own, naming no operation.
    if (!Direct_B && t.Text == "SaveErrorMessage" && pF && i + 1 < T.size() && T[i + 1].Text == "(") {
      if (Final)
        TextPlaces.push_back({S.Path, t.Line, "", "", "", MessageOf(T, i)});
      i = Matching(T, i + 1);
      continue;
    }
    const std::vector<std::string> &Params = pF ? pF->Params : std::vector<std::string>{};
    if ((Direct_B || (IsWriter(t) && (i == 0 || T[i - 1].Text != "define"))) && Owner())
      Owner()->Writes = true;
    // After the place is kept: a line naming the operation running.
    auto Running = [&](const std::string &Name) {
      if (Name == "*" && Owner() && Owner()->Operation.empty())
        Owner()->WritesRunning = true;
      if (Name == "*" && Owner() && Final)
        Owner()->RunningPlaces.push_back(Sites.size() - 1);
    };
    if (Direct_B) {
      std::string Name =
          LineName(pF, NameOf(T, Arg.first, Arg.second, pF ? pF->Params : std::vector<std::string>{}), t.Line);
      Site(S, t.Line, Name, SourceText(S, Constants, pF, SourceOf(T, Src.first, Src.second, Params)),
           MessageOf(T, i));
      Running(Name);
      LeadingName(pF, i);
      if (Name != "*" && Name != "?" && Name != "operator()" && Name[0] != '<' && !Allowed.count(Name))
        Error(Where(t.Line), "a line named " + Name + ", no operation of the library");
      continue;
    }
    if (IsWriter(t) && (i == 0 || T[i - 1].Text != "define")) {
      for (const auto &[k, Source] : Writers[t.Text]) {
        std::string Name = LineName(pF, ThroughInvocation(T, i, k, Params), t.Line);
        Site(S, t.Line, Name, SourceText(S, Constants, pF, ThroughInvocation(T, i, Source, Params, true)),
             MessageOf(T, i));
        Running(Name);
        LeadingName(pF, i);
        if (Name != "*" && Name != "?" && Name != "operator()" && Name[0] != '<' && !Allowed.count(Name))
          Error(Where(t.Line), "a line named " + Name + ", no operation of the library");
      }
      // The invocation's arguments hold no further line.
      if (i + 1 < T.size() && T[i + 1].Text == "(")
        i = Matching(T, i + 1);
      continue;
    }
    if (i + 1 < T.size() && T[i + 1].Text == "(" && Owner() && !LocalLambdas.count(t.Text))
      Owner()->Calls.insert(t.Text);
    else if (Owner() && i + 4 < T.size() && T[i + 1].Text == "<" && T[i + 3].Text == ">" && T[i + 4].Text == "(")
      Owner()->Calls.insert(t.Text); // a template's call: F<Argument>(...)
    else if (Owner() && i > 0 && i + 1 < T.size() &&
             (T[i - 1].Text == "<" || T[i - 1].Text == "&" || T[i - 1].Text == "," || T[i - 1].Text == "(") &&
             (T[i + 1].Text == ">" || T[i + 1].Text == "," || T[i + 1].Text == ")"))
      Owner()->Refs.insert(t.Text);
    // A field's object destroyed (reset, cleared, erased, set to null): its
    // destructors run.
    if (Owner() && i + 3 < T.size() &&
        ((T[i + 1].Text == "." && (T[i + 2].Text == "reset" || T[i + 2].Text == "clear" || T[i + 2].Text == "erase") &&
          T[i + 3].Text == "(") ||
         (T[i + 1].Text == "=" && T[i + 2].Text == "nullptr"))) {
      const std::string &Class = Owner()->Class;
      auto o = Owned.find(Class);
      if (o != Owned.end() && o->second.count(t.Text)) {
        const std::set<std::string> Ends = Destructors(Class, o->second[t.Text]);
        Owner()->Calls.insert(Ends.begin(), Ends.end());
      }
    }
    // An object made by make_unique or make_shared: its constructor runs.
    if ((t.Text == "make_unique" || t.Text == "make_shared") && i + 3 < T.size() && T[i + 1].Text == "<" &&
        T[i + 2].Kind == TokKind::IDENT && Owner()) {
      Owner()->Calls.insert(T[i + 2].Text);
      // A parameter of the class template it is written in: the classes the
      // templates' users bind to it.
      for (auto f = Stack.rbegin(); f != Stack.rend(); ++f) {
        auto Params = TemplateParams.find(f->Class);
        if (f->Kind != Scope::CLASS || Params == TemplateParams.end())
          continue;
        auto p = std::find(Params->second.begin(), Params->second.end(), T[i + 2].Text);
        if (p != Params->second.end()) {
          auto b = Bindings.find({f->Class, static_cast<size_t>(p - Params->second.begin())});
          if (b != Bindings.end())
            Owner()->Calls.insert(b->second.begin(), b->second.end());
        }
        break;
      }
    }
    // A call of a function that names lines after a parameter: what this
    // caller passes.
    auto Named = NameParams.find(t.Text);
    if (Named != NameParams.end() && i + 1 < T.size() && T[i + 1].Text == "(" && pF && !LocalLambdas.count(t.Text)) {
      auto Args = Arguments(T, i + 1, nullptr);
      // The function of the caller's own file, else of its folder, else any
      // of the name (calls are matched by name and argument count).
      auto Folder = [](const std::string &Path) { return Path.substr(0, Path.rfind('/')); };
      // A qualified call names another scope's function, not its file's.
      const bool Local_B = T[i - 1].Text != "::" && Defined.count({S.Path, t.Text}) != 0;
      const bool Near_B = std::any_of(Named->second.begin(), Named->second.end(),
                                      [&](const NameParam &p) { return Folder(p.File) == Folder(S.Path); });
      for (const auto &[File, Count, Optional, n, Default] : Named->second) {
        if ((Local_B && File != S.Path) || (Near_B && Folder(File) != Folder(S.Path)))
          continue;
        // The overload of this many arguments (a parameter left out takes
        // its default).
        // (A default given in a declaration is the caller's name: the one
        // default a name parameter takes.)
        // A declaration may give the defaults the definition leaves out.
        auto Declared = CallerDefaults.find({t.Text, Count});
        const size_t Defaults = std::max(Optional, Declared == CallerDefaults.end() ? 0 : Declared->second);
        if (Args.size() > Count || Args.size() + Defaults < Count)
          continue;
        if (Args.size() <= n && Default.K != NameKind::CALLER) {
          auto d = CallerDefaults.find({t.Text, Count});
          if (d == CallerDefaults.end() || Args.size() + d->second < Count)
            continue;
        }
        NameKind k = n < Args.size() ? NameOf(T, Args[n].first, Args[n].second, pF->Params) : NameKind{NameKind::CALLER, ""};
        // Another overload of the name: it passes no text there.
        if (k.K == NameKind::PARAM &&
            !pF->Texts[static_cast<size_t>(std::find(pF->Params.begin(), pF->Params.end(), k.Text) - pF->Params.begin())])
          continue;
        // A lambda's name is no operation's: the running one keeps its name.
        if (pF->Lambda && (k.K == NameKind::CALLER || k.K == NameKind::FUNC))
          k = {NameKind::RUNNING, ""};
        if (k.K == NameKind::CALLER)
          k = {NameKind::FUNC, ""};
        std::string Name = LineName(pF, k, t.Line);
        if (Name != "*" && Name != "?" && Name != "operator()" && Name[0] != '<' && !Allowed.count(Name))
          Error(Where(t.Line), "a line named " + Name + " (passed to " + t.Text + "), no operation of the library");
        PassCall(File, t.Text, n, Name, t.Line);
      }
    }
    // A call of a function whose parameter leads a line's message: the
    // name this caller passes (no operation need be named so).
    auto Led = MessageParams.find(t.Text);
    if (Led != MessageParams.end() && i + 1 < T.size() && T[i + 1].Text == "(" && pF && !LocalLambdas.count(t.Text)) {
      auto Args = Arguments(T, i + 1, nullptr);
      const bool Local_B = T[i - 1].Text != "::" && Defined.count({S.Path, t.Text}) != 0;
      for (const NameParam &M : Led->second) {
        if ((Local_B && M.File != S.Path) || Args.size() > M.Count || Args.size() + M.Optional < M.Count ||
            M.Index >= Args.size())
          continue;
        const NameKind k = NameOf(T, Args[M.Index].first, Args[M.Index].second, pF->Params);
        PassCall(M.File, t.Text, M.Index, MessageNameOf(pF, k), t.Line, k.K == NameKind::LITERAL);
      }
    }
  }
}

// A list the census reads; it stops when the file cannot be read.
std::ifstream OpenList(const std::string &File) {
  std::ifstream In(File);
  if (!In) {
    std::cerr << "linecensus: cannot read " << File << "\n";
    std::exit(2);
  }
  return In;
}

// The aliases: "function operation reason..." a line; the reason is kept in
// the file for its reader, the census asks that there is one.
void ReadAliases(const std::string &File, std::map<std::string, std::set<std::string>> &Aliases) {
  std::ifstream In = OpenList(File);
  std::string Line;
  for (int Number = 1; std::getline(In, Line); ++Number) {
    Line = Line.substr(0, Line.find('#'));
    std::stringstream Words(Line);
    std::string Function, Operation, Reason;
    if (!(Words >> Function))
      continue;
    if (!(Words >> Operation >> Reason)) {
      std::cerr << File << ":" << Number << ": an alias is a function, the operation it implements and why\n";
      std::exit(2);
    }
    Aliases[Function].insert(Operation);
  }
}

// The rows of a list: its lines that are neither empty nor comments, split
// at tabs, each with its place ("List.txt:12"); a row of three fields may
// add a fourth, "otherwise: <kept> — <why>", returned apart (Kept, Why).
// A row whose fields Valid refuses stops the census with Form.
struct Row {
  std::vector<std::string> Fields;
  std::string At, Kept, Why, Unnamed;
};
template <typename Check>
std::vector<Row> ReadRows(const std::string &File, bool Marks_B, Check Valid, const char *pForm_c) {
  std::ifstream In = OpenList(File);
  std::vector<Row> Rows;
  std::string Line;
  for (int Number = 1; std::getline(In, Line); ++Number) {
    if (Line.empty() || Line[0] == '#')
      continue;
    Row R;
    for (size_t b = 0, e = 0; e != std::string::npos; b = e + 1)
      R.Fields.push_back(Line.substr(b, (e = Line.find('\t', b)) == std::string::npos ? e : e - b));
    R.At = File.substr(File.rfind('/') + 1) + ":" + std::to_string(Number);
    const std::string Mark = "otherwise: ", Dash = " \u2014 ", Unnamed = "unnamed: ";
    if (Marks_B && R.Fields.size() == 4) {
      const size_t d = R.Fields[3].find(Dash);
      if (R.Fields[3].rfind(Mark, 0) == 0 && d != std::string::npos) {
        R.Kept = R.Fields[3].substr(Mark.size(), d - Mark.size());
        R.Why = R.Fields[3].substr(d + Dash.size());
        R.Fields.pop_back();
      } else if (R.Fields[3].rfind(Unnamed, 0) == 0 && R.Fields[3].size() > Unnamed.size()) {
        R.Unnamed = R.Fields[3].substr(Unnamed.size());
        R.Fields.pop_back();
      }
    }
    if (!Valid(R.Fields)) {
      std::cerr << File << ":" << Number << ": " << pForm_c << "\n";
      std::exit(2);
    }
    Rows.push_back(R);
  }
  return Rows;
}

bool ThreeFilled(const std::vector<std::string> &f) {
  return f.size() == 3 && !f[0].empty() && !f[1].empty() && !f[2].empty();
}
bool Count(const std::string &Text) {
  return !Text.empty() && Text.find_first_not_of("0123456789") == std::string::npos;
}

// The sources: "operation<TAB>source<TAB>where[<TAB>otherwise: <source the
// code keeps> — <why>]" a line.
void ReadSources(const std::string &File, std::vector<Census::SourceRow> &Rows) {
  for (const Row &R : ReadRows(File, true, ThreeFilled,
                               "a row is an operation, its source and where it is, then perhaps \"otherwise: <source> "
                               "\u2014 <why>\"")) {
    Census::SourceRow S;
    S.Operation = R.Fields[0];
    S.Source = R.Fields[1];
    S.Where = R.Fields[2];
    S.Kept = R.Kept;
    S.Why = R.Why;
    S.At = R.At;
    Rows.push_back(S);
  }
}

// The helpers: "file<TAB>function<TAB>operations[<TAB>otherwise: <operations
// the code carries> — <why>]" a line, the operations sorted and joined by ",".
void ReadHelpers(const std::string &File, std::vector<Census::HelperRow> &Rows) {
  for (const Row &R : ReadRows(File, true, ThreeFilled,
                               "a row is a file, a function and the operations its lines carry, then perhaps "
                               "\"otherwise: <operations> \u2014 <why>\" or \"unnamed: <who runs it>\"")) {
    Census::HelperRow H;
    H.File = R.Fields[0];
    H.Function = R.Fields[1];
    H.Operations = R.Fields[2];
    H.Kept = R.Kept;
    H.Why = R.Why;
    H.Unnamed = R.Unnamed;
    H.At = R.At;
    Rows.push_back(H);
  }
}

// The ways out kept without the exiting line: "file<TAB>function<TAB>count<TAB>
// why" a line.
void ReadExits(const std::string &File, std::vector<Census::ExitRow> &Rows) {
  auto Valid = [](const std::vector<std::string> &f) {
    return f.size() == 4 && !f[0].empty() && !f[1].empty() && Count(f[2]) && !f[3].empty();
  };
  for (const Row &R : ReadRows(File, false, Valid, "a row is a file, a function, how many ways out and why")) {
    Census::ExitRow E;
    E.File = R.Fields[0];
    E.Function = R.Fields[1];
    E.Count = std::stoul(R.Fields[2]);
    E.Why = R.Fields[3];
    E.At = R.At;
    Rows.push_back(E);
  }
}

// The texts: "file<TAB>text<TAB>count<TAB>given|unstated[ why]" a line.
void ReadTexts(const std::string &File, std::vector<Census::TextRow> &Rows) {
  auto Valid = [](const std::vector<std::string> &f) {
    return f.size() == 4 && !f[0].empty() && Count(f[2]) && (f[3] == "given" || f[3].rfind("unstated", 0) == 0);
  };
  for (const Row &R : ReadRows(File, false, Valid, "a row is a file, a text, its count and \"given\" or \"unstated\"")) {
    Census::TextRow T;
    T.File = R.Fields[0];
    T.Text = R.Fields[1];
    T.Count = std::stoul(R.Fields[2]);
    T.Verdict = R.Fields[3];
    T.At = R.At;
    Rows.push_back(T);
  }
}

void ReadNames(const std::string &File, std::set<std::string> &Names) {
  std::ifstream In = OpenList(File);
  std::string Line;
  while (std::getline(In, Line)) {
    Line = Line.substr(0, Line.find('#'));
    std::stringstream Words(Line);
    std::string Word;
    bool Symbols = false;
    // A mangled or typed symbol: its ZEP_ or ZEPI_ words.
    for (size_t p = Line.find("ZEP"); p != std::string::npos; p = Line.find("ZEP", p + 1)) {
      if (p > 0 && IsIdentChar(Line[p - 1]) && !std::isdigit(static_cast<unsigned char>(Line[p - 1])))
        continue;
      size_t e = p;
      while (e < Line.size() && IsIdentChar(Line[e]))
        ++e;
      // A mangled name: its length stands before it.
      size_t d = p;
      while (d > 0 && std::isdigit(static_cast<unsigned char>(Line[d - 1])))
        --d;
      if (d < p)
        e = std::min(e, p + std::stoul(Line.substr(d, p - d)));
      std::string W = Line.substr(p, e - p);
      if (W.rfind("ZEP_", 0) == 0 || W.rfind("ZEPI_", 0) == 0) {
        Names.insert(W);
        Symbols = true;
      }
    }
    if (!Symbols)
      while (Words >> Word)
        Names.insert(Word);
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: linecensus ROOT NAMES... [--aliases FILE] [--sources FILE] [--list FILE] [--unplaced FILE]\n";
    return 2;
  }
  Census C;
  fs::path Root = argv[1];
  std::string ListFile, UnplacedFile;
  for (int a = 2; a < argc; ++a) {
    std::string Arg = argv[a];
    if (Arg == "--list" && a + 1 < argc)
      ListFile = argv[++a];
    else if (Arg == "--aliases" && a + 1 < argc)
      ReadAliases(argv[++a], C.Aliases);
    else if (Arg == "--sources" && a + 1 < argc)
      ReadSources(argv[++a], C.SourceRows);
    else if (Arg == "--texts" && a + 1 < argc) {
      ReadTexts(argv[++a], C.TextRows);
      C.CheckTextRows = true;
    } else if (Arg == "--exits" && a + 1 < argc) {
      ReadExits(argv[++a], C.ExitRows);
      C.CheckExitRows = true;
    } else if (Arg == "--helpers" && a + 1 < argc) {
      ReadHelpers(argv[++a], C.HelperRows);
      C.CheckHelperRows = true;
    } else if (Arg == "--unplaced" && a + 1 < argc)
      UnplacedFile = argv[++a];
    else
      ReadNames(Arg, C.Allowed);
  }
  std::vector<Source> Sources =
      ReadFolders(Root, {"core", "driver", "Repository", "audio", "vbi", "vbidata", "kernel"});
  for (const Source &S : Sources)
    for (const auto &[Name, M] : S.Macros)
      C.AllMacros[Name].push_back(&M);
  // The marks are no writers of their own; the name lookup is what the
  // writers share.
  for (const char *pMark : {"ZEP_OPERATION", "KOPERATION", "ZEP_REPORT_AS", "ZEP_REPORTED_FUNCTION"})
    C.AllMacros.erase(pMark);
  C.ClassifyMacros();
  C.ReadMacroBodies();
  // The functions that name lines after a parameter are known once every
  // source was read; their callers too may pass on a parameter of their own.
  for (size_t Known = SIZE_MAX; Known != C.NameParams.size() + C.MessageParams.size();) {
    Known = C.NameParams.size() + C.MessageParams.size();
    for (Source S : Sources)
      C.Scan(S);
  }
  C.Final = true;
  for (Source &S : Sources)
    C.Scan(S);
  C.CheckHelpers();
  C.NameRunningPlaces();
  C.ResolvePassedNames();
  C.CheckMessageNames();
  // The records of the exported calls carry the names their rows give.
  {
    Source Records = ReadSource(Root, Root / "core/Api/ApiRecords.def");
    const std::vector<Token> &T = Records.Tokens;
    for (size_t i = 0; i + 1 < T.size(); ++i) {
      if ((T[i].Text != "ZEP_API_RECORD" && T[i].Text != "ZEP_API_RECORD_NAMED") || T[i + 1].Text != "(")
        continue;
      auto Args = Arguments(T, i + 1, nullptr);
      const Token &Name = T[T[i].Text == "ZEP_API_RECORD" ? Args[0].first : Args[1].first];
      // A record names the source of its call's frame, as the frame's
      // place gives it.
      C.Sites.push_back({Records.Path, Name.Line, Name.Text, "<record>"});
      if (!C.Allowed.count(Name.Text))
        C.Error(Records.Path + ":" + std::to_string(Name.Line), "a record named " + Name.Text + ", no operation of the library");
    }
  }
  std::vector<Census::Place> Unplaced;
  C.CheckSources(&Unplaced);
  if (C.CheckHelperRows)
    C.CheckCarried();
  if (C.CheckExitRows)
    C.CheckExits();
  if (C.CheckTextRows)
    C.CheckTexts();
  // "-" writes the list to standard output.
  auto Write = [](const std::string &File, const std::vector<Census::Place> &Places) {
    std::ofstream Out;
    if (File != "-")
      Out.open(File);
    std::ostream &To = File == "-" ? std::cout : Out;
    for (const Census::Place &P : Places)
      To << P.Path << ":" << P.Line << "\t" << (P.Carries.empty() ? P.Name : P.Carries) << "\t" << P.Source
         << (P.Text.empty() ? "" : "\t" + P.Text) << "\n";
  };
  if (!ListFile.empty()) {
    // The texts of no place follow, their name "-".
    std::vector<Census::Place> All = C.Sites;
    for (Census::Place P : C.TextPlaces) {
      P.Name = "-";
      All.push_back(P);
    }
    Write(ListFile, All);
  }
  if (!UnplacedFile.empty())
    Write(UnplacedFile, Unplaced);
  for (const std::string &e : C.Errors)
    std::cerr << e << "\n";
  std::cout << C.Sites.size() << " line-writing places, " << C.Errors.size() << " faults\n";
  if (!C.SourceRows.empty())
    std::cout << Unplaced.size() << " lines no row of the sources places\n";
  if (!C.SourceRows.empty())
    std::cout << C.SourcesChecked << " lines with their source checked\n";
  // The places whose operation the census names: a mark's, a literal's, or
  // the ones the call chain gives a helper's line (none unknown).
  size_t Named = 0, Chained = 0;
  for (const Census::Place &P : C.Sites) {
    const std::string &Ops = P.Carries.empty() ? P.Name : P.Carries;
    if (Ops.empty() || Ops == "*" || Ops.find('?') != std::string::npos || Ops.find('<') != std::string::npos)
      continue;
    ++Named;
    Chained += !P.Carries.empty();
  }
  std::cout << Named << " lines with their operation named (" << Chained << " through the call chain, "
            << C.ParamPlaces << " through the names their callers pass)\n";
  std::cout << C.MessageNamesChecked << " lines leading their message with an operation's name checked\n";
  if (C.CheckHelperRows)
    std::cout << C.UnnamedExplained << " helpers run by a caller the sources do not name, each row saying who\n";
  if (C.CheckTextRows) {
    size_t Given = 0, Unstated = 0;
    for (const Census::TextRow &R : C.TextRows)
      (R.Verdict == "given" ? Given : Unstated) += R.Seen;
    std::cout << Given << " lines whose text a description gives, " << Unstated << " lines no description gives\n";
    std::cout << C.TextPlaces.size() << " of them texts written in macro bodies or written back\n";
  }
  if (C.CheckExitRows) {
    size_t Returns = 0;
    for (const Census::Traced &F : C.TracedFunctions)
      Returns += F.Returns;
    std::cout << C.TracedFunctions.size() << " traced functions, " << Returns
              << " ways out checked for their exiting line\n";
  }
  return C.Errors.empty() ? 0 : 1;
}
