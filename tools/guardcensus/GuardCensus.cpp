// guardcensus: every place of the library sources (and of the simulator's
// driver boundary) where a function refuses, returns early, skips a step or
// writes nothing because of a null pointer, a missing object, an index or
// value past a table or enumeration, or a failed lock; read from the sources
// as tokens, so every place is found, not only those a run reaches.
//
//   guardcensus ROOT [--reviewed FILE] [--expect FILE] [--list FILE] [--rules FILE]
//               [--by-rule FILE] [--order FILE] [--kinds K,...] [--write]
//
// A guard is found by its condition: an if, a ternary, a loop condition with
// more than its bound, a clamp (std::min/max/clamp with a constant), a shift
// or index taken modulo a constant, a switch default that returns, and any
// other test of a pointer against nullptr. A condition guards when one of its
// terms
//   null     tests a parameter named as a pointer (p..., P) for null;
//   missing  tests any other pointer (a member, a Get...() or DrvIF() result,
//            a local) for null: a missing interface, part, slice or record;
//   index    compares a value with a bound (a number, a CONSTANT, a size or
//            count), or is negative, or asks a Check...Index helper;
//   value    compares a value with a sentinel (-1, 0xFFFFFFFF, NO_..., INVALID);
//   lock     tests the result of a lock or mutex call;
//   create   tests the status of a creating or opening call.
// The answer is what the guard does: "return X", "continue", "break",
// "skip" (the block runs only under the condition), "else return X", the
// arms of a ternary, "clamp", "modulo" or "loop".
//
// Beyond the guards, every other conditional exit can be taken, kind by kind:
// --kinds names the kinds taken (every place must be in the reviewed list).
// The further kinds: a test no guard
// kind names, by what it tests (state: a flag; call: a call's answer or a
// status against a code; nullcall: a call handed a pointer parameter, a helper
// that tests it; zero: a value against 0; enum: a value against an
// enumeration member or constant; other), its answer as for a guard, with a
// last else that sets an error; default: a switch default that goes on; case:
// a switch case; catch: a caught exception; macro: each use of a function-like
// macro whose body tests and leaves (QUARL_TRY); loop: any loop condition;
// mask: an index or an argument masked to a table's size (g & 1);
// troubleshooter: the guards of the troubleshooter and its wrapper;
// unchecked: a step whose status is never tested (a call of a function that
// answers a status made a statement of its own, or its status stored and
// stored over or left unread on the way on, followed round a loop to its
// next turn and out of a loop or switch by a break or continue); nodefault: a
// switch with no default, whose unnamed values go on past it. --order FILE
// gives the order of a function's checks and steps where its description
// gives it (fragments of its places' conditions or answers, in order; a step
// "call:<name>" is the function's first call of that name, for a step no
// place holds): the census fails where the code's places come in another
// order.
//
// The census is keyed without line numbers: file, function, kind, condition
// and answer, with a count where one function holds the same guard more than
// once. --reviewed FILE holds the reviewed list (one line a key, its count,
// its verdict and the lines last seen); the census fails (exit 1) on a guard
// the list does not hold, naming it, and warns of list entries no longer
// found. --write rewrites the list from the census, keeping the verdicts of
// the keys it still finds and marking new ones "unreviewed". --expect FILE
// lists places (file, function, condition fragment) that must be among the
// census's guards; --list FILE
// writes the census with its lines. --rules FILE names the rules a verdict
// may give ("ID: text" lines): a verdict is part, mended, unreviewed or one
// of them. --by-rule FILE is the reviewed list seen from the rules: each rule
// with its text, then the functions whose places follow it, then the mended
// places; the census fails when FILE is not what it would write, and --write
// rewrites it (with --rules, to ByRule.txt beside the reviewed list unless
// --by-rule names another).

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SourceTokens.h"

namespace fs = std::filesystem;
using namespace SourceTokens_NS;

namespace {

struct Key {
  std::string File, Function, Kind, Condition, Answer;
  bool operator<(const Key &o) const {
    return std::tie(File, Function, Kind, Condition, Answer) <
           std::tie(o.File, o.Function, o.Kind, o.Condition, o.Answer);
  }
};

struct Found {
  int Count = 0;
  std::vector<int> Lines;
};

bool IsKeyword(const std::string &s) {
  static const std::set<std::string> K = {"if",     "for",    "while",  "switch", "return", "sizeof", "catch",
                                          "else",   "do",     "case",   "new",    "delete", "throw",  "alignof",
                                          "static_assert", "decltype", "noexcept"};
  return K.count(s) != 0;
}

bool IsConstantName(const std::string &s) {
  // ALL_CAPS (digits and underscores allowed), at least two letters.
  int Letters = 0;
  for (char c : s) {
    if (std::islower(static_cast<unsigned char>(c)))
      return false;
    Letters += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
  }
  return Letters >= 2;
}

bool IsPointerName(const std::string &s) {
  static const std::regex R("^(m_?|s_?|g_?)?p{1,2}([A-Z0-9_].*)?$|^P$|^mp[A-Z].*$");
  return std::regex_match(s, R);
}

bool IsObjectCall(const std::string &s) {
  // Calls whose result is an object looked up: null when it is missing.
  static const std::regex R("^(Get[A-Za-z0-9_]*|[A-Za-z0-9_]*DrvIF|Find[A-Za-z0-9_]*|[A-Za-z0-9_]*Ptr|get|lock|"
                            "[A-Za-z0-9_]*SharedInfo|[A-Za-z0-9_]*Slot|[A-Za-z0-9_]*BrdExt|[A-Za-z0-9_]*Brd|"
                            "dynamic_cast)$");
  return std::regex_match(s, R) && s.find("Is") != 0 && s.find("Has") != 0;
}

bool IsLockName(const std::string &s) {
  if (s.find("Unlock") != std::string::npos || s.find("Locked") != std::string::npos || s.find("FLASH_") == 0)
    return false;
  return s.rfind("Lock", 0) == 0 || s == "lock" || s == "try_lock" || s == "owns_lock" ||
         s.find("Mutex") != std::string::npos || s.find("mutex") != std::string::npos || s == "mLock" ||
         s == "mLock_X" || s == "mLock_O" || s == "Lock_X" || s == "Lock_O";
}

bool IsCreateName(const std::string &s) {
  static const std::regex R("^(Create|Open|Alloc|Map|Register)[A-Za-z0-9_]*$");
  return std::regex_match(s, R);
}

bool IsBoundToken(const Token &t) {
  if (t.Kind == TokKind::NUMBER)
    return true;
  if (t.Kind != TokKind::IDENT)
    return false;
  static const std::regex R(".*(Nb|NB_|Count|COUNT|Size|SIZE|Max|MAX|Num|NUM|Number|Limit|size|count).*");
  return IsConstantName(t.Text) || t.Text == "sizeof" || std::regex_match(t.Text, R);
}

bool IsSentinelToken(const Token &t) {
  if (t.Kind == TokKind::NUMBER) {
    std::string s = t.Text;
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    while (!s.empty() && (s.back() == 'u' || s.back() == 'l'))
      s.pop_back();
    return s == "0xffffffff" || s == "0xffff" || s == "0xffffffffffffffff";
  }
  if (t.Kind != TokKind::IDENT)
    return false;
  return t.Text.find("INVALID") != std::string::npos || t.Text.rfind("NO_", 0) == 0 ||
         t.Text.find("_NONE") != std::string::npos || t.Text.find("UNKNOWN") != std::string::npos ||
         t.Text == "npos" || t.Text == "end";
}

using Range = std::pair<size_t, size_t>;

// The terms of a condition: split at &&, || and ',' of depth 0.
std::vector<Range> Terms(const std::vector<Token> &T, size_t First, size_t Last) {
  std::vector<Range> Out;
  int Depth = 0;
  size_t Start = First;
  for (size_t i = First; i < Last; ++i) {
    const std::string &s = T[i].Text;
    if (T[i].Kind != TokKind::PUNCT)
      continue;
    if (s == "(" || s == "[" || s == "{")
      ++Depth;
    else if (s == ")" || s == "]" || s == "}")
      --Depth;
    else if (Depth == 0 && (s == "&&" || s == "||")) {
      Out.push_back({Start, i});
      Start = i + 1;
    }
  }
  Out.push_back({Start, Last});
  return Out;
}

struct Scanner {
  const Source &S;
  const std::vector<Token> &T;
  std::map<Key, Found> &Census;
  std::string Function;
  std::set<std::string> Params; // the enclosing function's
  std::vector<bool> Covered;    // tokens of a condition already classified
  // The further kinds taken (--kinds): every other conditional exit, by kind.
  const std::set<std::string> &Extra;
  // The function-like macros of the tree that hide a test and leave.
  const std::map<std::string, std::string> &Leaving;
  // The functions of the tree that answer a status (declared returning
  // uint32_t or a status type, under no other return type).
  const std::set<std::string> *pStatus;

  bool On(const std::string &Kind) const { return Extra.count(Kind) != 0; }

  // What a term tests; empty: no guard.
  std::string TermKind(size_t First, size_t Last, size_t BodyStart) {
    while (First < Last && (T[First].Text == "!" || T[First].Text == "(") &&
           !(T[First].Text == "(" && Matching(T, First) + 1 != Last)) {
      if (T[First].Text == "(") {
        size_t Close = Matching(T, First);
        // A parenthesised whole: its own terms.
        std::string Kind;
        for (const Range &r : Terms(T, First + 1, Close)) {
          Kind = TermKind(r.first, r.second, BodyStart);
          if (!Kind.empty())
            return Kind;
        }
        return "";
      }
      ++First;
    }
    if (First >= Last)
      return "";
    bool Nullptr = false, Lock = false, Create = false, Check = false;
    int Relational = -1;
    int Depth = 0;
    for (size_t i = First; i < Last; ++i) {
      const Token &t = T[i];
      if (t.Text == "(" || t.Text == "[")
        ++Depth;
      else if (t.Text == ")" || t.Text == "]")
        --Depth;
      if (t.Kind == TokKind::IDENT) {
        if ((t.Text == "nullptr" || t.Text == "NULL") && i > First &&
            (T[i - 1].Text == "==" || T[i - 1].Text == "!="))
          Nullptr = true;
        if ((t.Text == "nullptr" || t.Text == "NULL") && i + 1 < Last &&
            (T[i + 1].Text == "==" || T[i + 1].Text == "!="))
          Nullptr = true;
        if (IsLockName(t.Text) && i + 1 < Last && (T[i + 1].Text == "(" || T[i + 1].Text == "." || T[i + 1].Text == "->"))
          Lock = true;
        if (IsCreateName(t.Text) && i + 1 < Last && T[i + 1].Text == "(")
          Create = true;
        if (t.Text.rfind("Check", 0) == 0 && t.Text.find("Index") != std::string::npos)
          Check = true;
        // A template's angle brackets are no comparison.
        if (i + 1 < Last && T[i + 1].Text == "<" &&
            (t.Text.find("_cast") != std::string::npos || t.Text == "numeric_limits" || t.Text == "array" ||
             t.Text == "vector" || t.Text == "size_t" || t.Text == "is_same_v"))
          i = ClosingAngle(T, i + 1, Last);
        continue;
      }
      if (Depth == 0 && t.Kind == TokKind::PUNCT &&
          (t.Text == "<" || t.Text == ">" || t.Text == "<=" || t.Text == ">=" || t.Text == "==" || t.Text == "!="))
        Relational = static_cast<int>(i);
    }
    if (Nullptr)
      return NullKind(First, Last);
    if (Lock)
      return "lock";
    if (Check)
      return "index";
    if (Relational >= 0) {
      size_t r = static_cast<size_t>(Relational);
      const std::string &Op = T[r].Text;
      auto Side = [&](size_t a, size_t b, bool (*Is)(const Token &)) {
        for (size_t i = a; i < b; ++i)
          if (Is(T[i]) && !(i > a && T[i - 1].Text == "." && Is != IsBoundToken))
            return true;
        return false;
      };
      if (Op == "==" || Op == "!=") {
        // A sentinel, or -1.
        auto Minus1 = [&](size_t a, size_t b) { return b == a + 2 && T[a].Text == "-" && T[a + 1].Text == "1"; };
        if (Minus1(First, r) || Minus1(r + 1, Last) || (Last == r + 2 && IsSentinelToken(T[r + 1])) ||
            (r == First + 1 && IsSentinelToken(T[First])))
          return "value";
        if (Create && StatusTest(r, Last))
          return "create";
        return StatusOf(First, r, Last, BodyStart);
      }
      // A bound: a negative test, or a constant, size or count on either side.
      if ((Op == "<" && Last == r + 2 && T[r + 1].Text == "0") || (Op == ">=" && Last == r + 2 && T[r + 1].Text == "0"))
        return Op == "<" ? "index" : "";
      if (Side(r + 1, Last, IsBoundToken) || Side(First, r, IsBoundToken))
        return "index";
      return "";
    }
    // A bare operand: a pointer, an object looked up, or a status.
    std::string Last_s;
    bool Call = false;
    for (size_t i = First; i < Last; ++i) {
      if (T[i].Kind == TokKind::IDENT && !IsKeyword(T[i].Text)) {
        Last_s = T[i].Text;
        Call = i + 1 < Last && T[i + 1].Text == "(";
      } else if (T[i].Text == "(" || T[i].Text == "[") {
        i = Matching(T, i);
      } else if (T[i].Text != "." && T[i].Text != "->" && T[i].Text != "::" && T[i].Text != "*") {
        return "";
      }
    }
    if (Last_s.empty())
      return "";
    if ((!Call && IsPointerName(Last_s)) || (Call && IsObjectCall(Last_s)))
      return NullKind(First, Last);
    return StatusOf(First, Last, Last, BodyStart);
  }

  bool StatusTest(size_t Op, size_t Last) {
    for (size_t i = Op + 1; i < Last; ++i)
      if (T[i].Text.find("SUCCESS") != std::string::npos || T[i].Text.find("NOERROR") != std::string::npos ||
          T[i].Text == "0")
        return true;
    return false;
  }

  // A status tested: what call gave it (a lock or a creation), found in the
  // condition's declaration or in the last assignment of the variable.
  std::string StatusOf(size_t First, size_t Op, size_t Last, size_t BodyStart) {
    if (Op != Last && !StatusTest(Op, Last))
      return "";
    // The variable: the term's only identifier before the operator.
    std::string Var;
    for (size_t i = First; i < Op; ++i)
      if (T[i].Kind == TokKind::IDENT)
        Var = T[i].Text;
    if (Var.empty() || IsPointerName(Var))
      return "";
    // Its last assignment before the condition.
    for (size_t i = BodyStart; i-- > 0 && BodyStart - i < 400;) {
      if (T[i].Text == Var && i + 2 < T.size() && T[i + 1].Text == "=") {
        for (size_t k = i + 2; k < T.size() && T[k].Text != ";" && T[k].Text != ")"; ++k) {
          if (T[k].Kind != TokKind::IDENT || k + 1 >= T.size() || T[k + 1].Text != "(")
            continue;
          if (IsLockName(T[k].Text))
            return "lock";
          if (IsCreateName(T[k].Text))
            return "create";
        }
        return "";
      }
      if (T[i].Text == "{" && i > 0 && T[i - 1].Text == ")" && Covered.size() > i && false)
        break;
    }
    return "";
  }

  std::string NullKind(size_t First, size_t Last) {
    // A parameter: the caller's pointer; anything else: a missing object.
    for (size_t i = First; i < Last; ++i)
      if (T[i].Kind == TokKind::IDENT && T[i].Text != "nullptr" && T[i].Text != "NULL") {
        bool Member = i > First && (T[i - 1].Text == "." || T[i - 1].Text == "->");
        if (!Member && Params.count(T[i].Text) && IsPointerName(T[i].Text) &&
            (i + 1 >= Last || (T[i + 1].Text != "." && T[i + 1].Text != "->")))
          return "null";
        break;
      }
    return "missing";
  }

  // The kinds of a condition's terms, joined.
  std::string ConditionKind(size_t First, size_t Last, size_t BodyStart) {
    std::set<std::string> Kinds;
    for (const Range &r : Terms(T, First, Last)) {
      std::string k = TermKind(r.first, r.second, BodyStart);
      if (!k.empty())
        Kinds.insert(k);
    }
    std::string Out;
    for (const std::string &k : Kinds)
      Out += (Out.empty() ? "" : "+") + k;
    return Out;
  }

  // The further kinds, for a term the guard kinds above leave: what else it
  // tests.
  //   state     a flag: a variable or member read bare (maybe negated);
  //   call      the answer of a call (a step that failed, a predicate), or a
  //             status compared with a success or error code;
  //   nullcall  a call handed a pointer parameter: a helper that tests it;
  //   zero      a value compared with 0 (a count, a divisor);
  //   enum      a value compared with an enumeration member or a constant;
  //   other     any other comparison or value.
  std::string OtherTermKind(size_t First, size_t Last) {
    while (First < Last && T[First].Text == "!")
      ++First;
    if (First >= Last)
      return "";
    if (T[First].Text == "(" && Matching(T, First) + 1 == Last) {
      for (const Range &r : Terms(T, First + 1, Last - 1))
        if (std::string k = OtherTermKind(r.first, r.second); !k.empty())
          return k;
      return "";
    }
    int Depth = 0;
    size_t Op = Last;
    bool Call = false, PointerArgument = false;
    for (size_t i = First; i < Last; ++i) {
      if (size_t Close = SkipTemplate(i, Last); Close != i) {
        i = Close;
        continue;
      }
      const Token &t = T[i];
      if (t.Text == "(" || t.Text == "[") {
        Call = Call || (t.Text == "(" && i > First && T[i - 1].Kind == TokKind::IDENT && !IsKeyword(T[i - 1].Text));
        ++Depth;
      } else if (t.Text == ")" || t.Text == "]") {
        --Depth;
      } else if (Depth == 0 && t.Kind == TokKind::PUNCT &&
                 (t.Text == "==" || t.Text == "!=" || t.Text == "<" || t.Text == ">" || t.Text == "<=" ||
                  t.Text == ">=")) {
        Op = i;
      } else if (Depth > 0 && t.Kind == TokKind::IDENT && Params.count(t.Text) && IsPointerName(t.Text) &&
                 i + 1 < Last && (T[i + 1].Text == "," || T[i + 1].Text == ")") &&
                 !(T[i - 1].Text == "." || T[i - 1].Text == "->" || T[i - 1].Text == "*" || T[i - 1].Text == "&")) {
        PointerArgument = true;
      }
    }
    if (Op == Last) {
      if (Call)
        return PointerArgument ? "nullcall" : "call";
      for (size_t i = First; i < Last; ++i) {
        if (T[i].Text == "[")
          i = Matching(T, i);
        else if (T[i].Kind != TokKind::IDENT && T[i].Text != "." && T[i].Text != "->" && T[i].Text != "::" &&
                 T[i].Text != "*")
          return "other";
      }
      return "state";
    }
    if (T[Op].Text != "==" && T[Op].Text != "!=")
      return "other";
    auto Status = [&](size_t a, size_t b) {
      for (size_t i = a; i < b; ++i) {
        const std::string &w = T[i].Text;
        if (w.find("SUCCESS") != std::string::npos || w.find("NOERROR") != std::string::npos ||
            w.rfind("ZEPERR_", 0) == 0 || w.rfind("DRV_STS_", 0) == 0 || w.find("Status") != std::string::npos ||
            w.find("Error") != std::string::npos || w.find("Sts_") != std::string::npos ||
            w.rfind("Err_", 0) == 0 || w.rfind("Result", 0) == 0 || w.rfind("Ret_", 0) == 0 || w.rfind("Try_", 0) == 0)
          return true;
      }
      return false;
    };
    if (Status(First, Op) || Status(Op + 1, Last))
      return "call";
    auto Zero = [&](size_t a, size_t b) {
      if (b != a + 1 || T[a].Kind != TokKind::NUMBER)
        return false;
      std::string v = T[a].Text;
      while (!v.empty() && std::strchr("uUlLfF", v.back()))
        v.pop_back();
      return v == "0" || v == "0x0" || v == "0x00" || v == "0.0" || v == "0x00000000";
    };
    if (Zero(First, Op) || Zero(Op + 1, Last))
      return Call ? "call" : "zero";
    auto Constant = [&](size_t a, size_t b) {
      for (size_t i = b; i-- > a;)
        if (T[i].Kind == TokKind::IDENT)
          return IsConstantName(T[i].Text) || T[i].Text == "true" || T[i].Text == "false";
      return T[b - 1].Kind == TokKind::NUMBER || T[b - 1].Kind == TokKind::CHAR;
    };
    if (Constant(First, Op) || Constant(Op + 1, Last))
      return Call ? "call" : "enum";
    return Call ? "call" : "other";
  }

  // The further kinds of a condition's terms, joined; empty when a kind is
  // not taken.
  std::string OtherConditionKind(size_t First, size_t Last) {
    if (Extra.empty())
      return "";
    std::set<std::string> Kinds;
    for (const Range &r : Terms(T, First, Last))
      if (std::string k = OtherTermKind(r.first, r.second); !k.empty())
        Kinds.insert(k);
    std::string Out;
    for (const std::string &k : Kinds) {
      if (!On(k))
        return "";
      Out += (Out.empty() ? "" : "+") + k;
    }
    return Out;
  }

  // Whether a statement sets an error: writes an error text or stores an
  // error code.
  bool SetsError(size_t First, size_t Last) {
    for (size_t i = First; i < Last; ++i)
      if (T[i].Kind == TokKind::IDENT &&
          (T[i].Text.find("ERROR") != std::string::npos || T[i].Text.rfind("ZEPERR_", 0) == 0 ||
           (T[i].Text.rfind("DRV_STS_", 0) == 0 && T[i].Text != "DRV_STS_SUCCESS")))
        return true;
    return false;
  }

  // The expression around token i: back to a ',', '=', 'return', an opening
  // bracket or a statement's start, on to a ';', ',', '?' or closing bracket.
  // The start of the expression that token i ends: back to the opening
  // bracket around it or, at its own depth, to a token Stops holds.
  size_t ExpressionStart(size_t i, size_t First, const std::set<std::string> &Stops) {
    size_t a = i;
    int Depth = 0;
    while (a > First) {
      const std::string &c = T[a - 1].Text;
      if (c == ")" || c == "]")
        ++Depth;
      else if (c == "(" || c == "[") {
        if (Depth == 0)
          break;
        --Depth;
      } else if (Depth == 0 && Stops.count(c))
        break;
      --a;
    }
    return a;
  }

  // The end of the expression going on at i: its ';' or ',' (or '?' with
  // AtQuestion) or the bracket it sits in closing.
  size_t ExpressionEnd(size_t i, size_t Last, bool AtQuestion) {
    int Depth = 0;
    for (; i < Last; ++i) {
      const std::string &c = T[i].Text;
      if (c == "(" || c == "[" || c == "{")
        ++Depth;
      else if (c == ")" || c == "]" || c == "}") {
        if (Depth-- == 0)
          break;
      } else if (Depth == 0 && (c == ";" || c == "," || (AtQuestion && c == "?")))
        break;
    }
    return i;
  }

  Range Expression(size_t i, size_t First, size_t Last) {
    return {ExpressionStart(i, First, {",", "=", "return", ";", "{", "}"}), ExpressionEnd(i, Last, true)};
  }

  // A template's closing '>' from its opening '<' at i (i itself when none).
  size_t SkipTemplate(size_t i, size_t Last) {
    if (i == 0 || T[i].Text != "<" || T[i - 1].Kind != TokKind::IDENT)
      return i;
    const std::string &Name = T[i - 1].Text;
    if (Name.find("_cast") == std::string::npos && Name != "numeric_limits" && Name != "array" &&
        Name != "vector" && Name != "is_same_v")
      return i;
    const size_t Close = ClosingAngle(T, i, Last);
    return Close < Last ? Close : i;
  }

  // Whether a condition holds on the failing side (a null pointer, an index
  // past its bound): its body is then what the guard does, not a step it keeps.
  bool Failing(size_t First, size_t Last) {
    for (const Range &r : Terms(T, First, Last)) {
      if (TermKind(r.first, r.second, First).empty())
        continue;
      if (T[r.first].Text == "!")
        return true;
      for (size_t k = r.first; k < r.second; ++k) {
        if (size_t Close = SkipTemplate(k, r.second); Close != k) {
          k = Close;
          continue;
        }
        const std::string &c = T[k].Text;
        if ((c == "==" && k + 1 < r.second && (T[k + 1].Text == "nullptr" || T[k + 1].Text == "NULL")) ||
            c == ">=" || c == ">" || (c == "<" && k + 2 == r.second && T[k + 1].Text == "0"))
          return true;
        if (c == "==" && (k + 1 < r.second && (IsSentinelToken(T[k + 1]) || T[k + 1].Text == "-")))
          return true;
        if (c == "!=" && k + 1 < r.second &&
            (T[k + 1].Text.find("SUCCESS") != std::string::npos || T[k + 1].Text.find("NOERROR") != std::string::npos))
          return true;
        if (c == "!=" && k + 1 < r.second && T[k + 1].Text.find("SUCCESS") == std::string::npos &&
            T[k + 1].Text.find("NOERROR") == std::string::npos && !IsSentinelToken(T[k + 1]) && T[k + 1].Text != "-" &&
            T[k + 1].Text != "nullptr" && T[k + 1].Text != "NULL")
          return false;
      }
      return false;
    }
    return false;
  }

  // A body as an answer: its first statement, shortened.
  // Whether the '}' at Brace closes the body of a for, while or do loop.
  bool InLoopBody(size_t Brace, size_t First) {
    int d = 0;
    size_t k = Brace;
    while (k-- > First) {
      if (T[k].Text == "}")
        ++d;
      else if (T[k].Text == "{" && d-- == 0)
        break;
    }
    if (k <= First || k == static_cast<size_t>(-1))
      return false;
    if (T[k - 1].Text == "do")
      return true;
    if (T[k - 1].Text != ")")
      return false;
    int p = 0;
    for (size_t j = k; j-- > First;) {
      if (T[j].Text == ")")
        ++p;
      else if (T[j].Text == "(" && --p == 0)
        return j > First && (T[j - 1].Text == "for" || T[j - 1].Text == "while");
    }
    return false;
  }

  // Whether the ':' at Colon ends a case or default label (not a ternary's).
  bool Label(size_t Colon, size_t First) {
    if (Colon > First && T[Colon - 1].Text == "default")
      return true;
    for (size_t k = Colon; k-- > First;) {
      const std::string &w = T[k].Text;
      if (w == "case")
        return true;
      if (w == ";" || w == "{" || w == "}" || w == "?")
        return false;
    }
    return false;
  }

  // Whether the ')' at Close ends the head of an if, for or while (a
  // statement follows it).
  bool StatementHead(size_t Close, size_t First) {
    int Depth = 0;
    for (size_t k = Close + 1; k-- > First;) {
      if (T[k].Text == ")")
        ++Depth;
      else if (T[k].Text == "(" && --Depth == 0)
        return k > First && (T[k - 1].Text == "if" || T[k - 1].Text == "for" || T[k - 1].Text == "while");
    }
    return false;
  }

  std::string Shorten(size_t First, size_t Last) {
    if (T[First].Text == "{")
      ++First;
    size_t e = First < Last ? StatementEnd(First, Last) : First;
    std::string Text = Join(T, First, std::min(e, Last));
    if (Text.size() > 100)
      Text = Text.substr(0, 97) + "...";
    return Text;
  }

  void Add(const std::string &Kind, size_t First, size_t Last, const std::string &Answer, int Line) {
    auto Clean = [](std::string Text) {
      std::replace(Text.begin(), Text.end(), '\t', ' ');
      return Text;
    };
    Key K{S.Path, Function, Kind, Clean(Join(T, First, Last)), Clean(Answer)};
    Found &F = Census[K];
    ++F.Count;
    F.Lines.push_back(Line);
    for (size_t i = First; i < Last && i < Covered.size(); ++i)
      Covered[i] = true;
  }

  // The statement starting at i: its last token (the ';' or the closing '}').
  size_t StatementEnd(size_t i, size_t End) {
    if (T[i].Text == "{")
      return Matching(T, i);
    if (T[i].Text == "if" || T[i].Text == "for" || T[i].Text == "while" || T[i].Text == "switch") {
      size_t Close = Matching(T, i + 1);
      size_t e = StatementEnd(Close + 1, End);
      if (T[i].Text == "if" && e + 1 < End && T[e + 1].Text == "else")
        e = StatementEnd(e + 2, End);
      return e;
    }
    if (T[i].Text == "do") {
      size_t e = StatementEnd(i + 1, End); // the body; then while (...) ;
      while (e < End && T[e].Text != ";")
        ++e;
      return e;
    }
    int Depth = 0;
    for (size_t k = i; k < End; ++k) {
      const std::string &s = T[k].Text;
      if (s == "(" || s == "[" || s == "{")
        ++Depth;
      else if (s == ")" || s == "]" || s == "}")
        --Depth;
      else if (s == ";" && Depth == 0)
        return k;
    }
    return End;
  }

  // What a statement does when it leaves: "return X", "continue", "break";
  // empty when it goes on.
  std::string Exit(size_t First, size_t Last) {
    if (T[First].Text == "{") {
      // A block leaves when one of its statements of depth 1 does.
      for (size_t k = First + 1; k < Last;) {
        size_t e = StatementEnd(k, Last);
        if (T[k].Text != "if" && T[k].Text != "for" && T[k].Text != "while" && T[k].Text != "switch" &&
            T[k].Text != "{") {
          std::string x = Exit(k, e);
          if (!x.empty())
            return x;
        }
        k = e + 1;
      }
      return "";
    }
    const std::string &s = T[First].Text;
    if (s == "return")
      return First + 1 == Last ? "return" : "return " + Join(T, First + 1, Last);
    if (s == "continue" || s == "break" || s == "goto" || s == "throw")
      return s;
    // A macro that leaves: QUARL_TRY-like forms are not guards of their own.
    return "";
  }

  // The next use of a status stored by the statement at Statement, looked
  // for from n on the way on: the other branch of an if left is skipped, a
  // return or throw under a condition is another path, a break or continue
  // goes where it jumps (and, under a condition, the way on is followed as
  // well), the end of a loop's body goes round to its next turn (once) where
  // the statement stores over what it stored, unless the loop's condition or
  // the body before it reads it. Turns bounds the jumps followed.
  struct Use {
    enum What_E { READ, OVER, NEVER } What = READ;
    bool Head_B = false; // read by a loop's condition: on every way out of it
    size_t At = 0;
    std::string How; // "" on the way on; how a jump or a next turn got there
  };

  // What opens the block at the '{' Brace: "for", "while", "do", "switch",
  // "if" or "" (a plain block, a function or a lambda); *pHead the keyword.
  std::string Opener(size_t Brace, size_t First, size_t *pHead) {
    *pHead = Brace;
    if (Brace <= First)
      return "";
    if (T[Brace - 1].Text == "do" || T[Brace - 1].Text == "else") {
      *pHead = Brace - 1;
      return T[Brace - 1].Text == "do" ? "do" : "";
    }
    if (T[Brace - 1].Text != ")")
      return "";
    int p = 0;
    for (size_t j = Brace; j-- > First;) {
      if (T[j].Text == ")")
        ++p;
      else if (T[j].Text == "(" && --p == 0) {
        if (j <= First)
          return "";
        const std::string &w = T[j - 1].Text;
        *pHead = j - 1;
        return w == "for" || w == "while" || w == "switch" || w == "if" ? w : "";
      }
    }
    return "";
  }

  // The '{' of the innermost block around n that a break (or, Loop_B, a
  // continue) leaves: a loop's body, or a switch's for a break; Last when none.
  size_t JumpBlock(size_t n, size_t First, size_t Last, bool Loop_B) {
    int d = 0;
    for (size_t k = n; k-- > First;) {
      if (T[k].Text == "}") {
        ++d;
      } else if (T[k].Text == "{" && d-- == 0) {
        d = 0;
        size_t Head = 0;
        const std::string o = Opener(k, First, &Head);
        if (o == "for" || o == "while" || o == "do" || (o == "switch" && !Loop_B))
          return k;
        if (o.empty() && k > First && T[k - 1].Text != "else" && T[k - 1].Text != "{" && T[k - 1].Text != "}" &&
            T[k - 1].Text != ";" && T[k - 1].Text != ":")
          return Last; // a lambda's or a function's body: no jump leaves it
      }
    }
    return Last;
  }

  // The first token after the loop or switch whose body opens at Brace.
  size_t PastBlock(size_t Brace, size_t First, size_t Last) {
    size_t Head = 0;
    const size_t Close = Matching(T, Brace);
    if (Opener(Brace, First, &Head) == "do" && Close + 2 < Last && T[Close + 1].Text == "while")
      return Matching(T, Close + 2) + 2;
    return Close + 1;
  }

  // Whether the tokens [a, b) name the status.
  bool Names(size_t a, size_t b, const std::string &Stored) {
    for (size_t k = a; k < b; ++k)
      if (T[k].Text == Stored && T[k - 1].Text != "." && T[k - 1].Text != "->")
        return true;
    return false;
  }

  // The next turn of the loop whose body opens at Brace, for a status stored
  // at Statement inside it.
  Use NextTurn(size_t Brace, const std::string &Stored, size_t Statement, bool Declared_B, size_t First,
               size_t Last, int Turns) {
    Use U;
    size_t Head = 0;
    const std::string o = Opener(Brace, First, &Head);
    const size_t Close = Matching(T, Brace);
    if (Declared_B) {
      // Declared in the body: it ends with the turn.
      U.What = Use::NEVER;
      U.How = " (its turn of the loop ends)";
      return U;
    }
    U.Head_B = true;
    if (o == "do") {
      if (Close + 2 < Last && T[Close + 1].Text == "while" && Names(Close + 2, Matching(T, Close + 2), Stored))
        return U;
    } else if (o == "for" || o == "while") {
      size_t a = Head + 2;
      const size_t b = Matching(T, Head + 1);
      if (o == "for") // the init statement runs once
        for (size_t k = a; k < b; ++k)
          if (T[k].Text == ";") {
            a = k + 1;
            break;
          }
      if (Names(a, b, Stored))
        return U;
    }
    U.Head_B = false;
    if (Turns <= 0)
      return U;
    U = Follow(Brace + 1, Stored, Statement, Declared_B, First, Last, Turns - 1, Statement);
    if (U.What != Use::READ && U.How.empty())
      U.How = " on the loop's next turn";
    return U;
  }

  // A statement at Statement that is the body of a for or while with no
  // braces, itself or as the statement of an if that is: stored over on the
  // next turn unless the loop's condition reads it.
  Use UnbracedTurn(size_t Statement, const std::string &Stored, size_t First) {
    Use U;
    size_t s = Statement;
    for (int Level = 0; Level < 2 && s > First && T[s - 1].Text == ")" && StatementHead(s - 1, First); ++Level) {
      size_t Open = s - 1;
      for (int p = 0; Open-- > First;) {
        if (T[Open].Text == ")")
          ++p;
        else if (T[Open].Text == "(" && p-- == 0)
          break;
      }
      const std::string &w = T[Open - 1].Text;
      if (w == "if") {
        if (Names(Open + 1, s - 1, Stored))
          return U; // the if's condition reads it on the next turn
        s = Open - 1;
        continue;
      }
      size_t a = Open + 1;
      if (w == "for")
        for (size_t k = a; k < s - 1; ++k)
          if (T[k].Text == ";") {
            a = k + 1;
            break;
          }
      if (!Names(a, s - 1, Stored)) {
        U.What = Use::OVER;
        U.At = Statement;
        U.How = " on the loop's next turn";
      }
      return U;
    }
    return U;
  }

  Use Follow(size_t n, const std::string &Stored, size_t Statement, bool Declared_B, size_t First, size_t Last,
             int Turns, size_t Stop = static_cast<size_t>(-1)) {
    Use U;
    int Depth = 0;
    while (n < Last) {
      if (n == Stop) {
        // Round the loop back to the statement: it stores over.
        U.What = Use::OVER;
        U.At = n;
        return U;
      }
      if (T[n].Text == Stored && T[n - 1].Text != "." && T[n - 1].Text != "->")
        break;
      const std::string &w = T[n].Text;
      if (w == "{") {
        ++Depth;
      } else if (w == "}" && Depth > 0) {
        --Depth;
      } else if (w == "catch" && T[n - 1].Text == "}" && n + 1 < Last && T[n + 1].Text == "(") {
        // A handler is another path, not the way on.
        n = StatementEnd(Matching(T, n + 1) + 1, Last) + 1;
        continue;
      } else if (w == "else" && Depth == 0 && (T[n - 1].Text == "}" || T[n - 1].Text == ";")) {
        n = StatementEnd(n + 1, Last) + 1;
        continue;
      } else if (w == "break" || w == "continue") {
        // A jump: followed where it goes; under a condition (inside a block
        // entered on the way, or an if's statement) the way on as well.
        const bool Conditional_B =
            Depth > 0 || T[n - 1].Text == "else" || (T[n - 1].Text == ")" && StatementHead(n - 1, First));
        const size_t Block = JumpBlock(n, First, Last, w == "continue");
        Use J;
        if (Block == Last || Turns <= 0) {
          J.What = Use::READ; // not followed
        } else if (w == "continue") {
          J = NextTurn(Block, Stored, Statement, Declared_B && Block < Statement, First, Last, Turns - 1);
        } else if (Declared_B && Block < Statement) {
          J.What = Use::NEVER; // the declared status ends with the loop
        } else {
          J = Follow(PastBlock(Block, First, Last), Stored, Statement, Declared_B, First, Last, Turns - 1, Stop);
        }
        if (J.What != Use::READ && J.How.empty())
          J.How = " (left by " + w + ")";
        if (!Conditional_B || J.What != Use::READ)
          return J;
      } else if (w == "}" && Depth == 0 && InLoopBody(n, First)) {
        // The loop's condition or next turn may read it.
        const size_t Brace = [&] {
          int d = 0;
          for (size_t k = n; k-- > First;)
            if (T[k].Text == "}")
              ++d;
            else if (T[k].Text == "{" && d-- == 0)
              return k;
          return First;
        }();
        if (Stop != static_cast<size_t>(-1))
          return U; // already going round: not twice
        Use Round = NextTurn(Brace, Stored, Statement, Declared_B && Brace < Statement, First, Last, Turns);
        if (Round.What != Use::READ || Round.Head_B)
          return Round;
        // The loop may end too: on past it.
        if (Declared_B && Brace < Statement)
          return U;
        n = PastBlock(Brace, First, Last);
        continue;
      } else if ((w == "return" || w == "throw") && Depth == 0) {
        size_t e = n;
        while (e < Last && T[e].Text != ";" && T[e].Text != Stored)
          ++e;
        if (e < Last && T[e].Text == Stored) {
          n = e;
          break;
        }
        // A return under a condition is another path: go on.
        if (T[n - 1].Text == ")" || T[n - 1].Text == "else") {
          n = e + 1;
          continue;
        }
        n = Last;
        break;
      }
      ++n;
    }
    if (n >= Last) {
      U.What = Use::NEVER;
      return U;
    }
    // An assignment reading the status on its right is a use.
    bool Over_B = n + 1 < Last && n > 0 && T[n + 1].Text == "=" &&
                  (T[n - 1].Text == ";" || T[n - 1].Text == "{" || T[n - 1].Text == "}");
    for (size_t e = n + 2; Over_B && e < Last && T[e].Text != ";"; ++e)
      Over_B = T[e].Text != Stored;
    if (Over_B) {
      U.What = Use::OVER;
      U.At = n;
    }
    return U;
  }

  void Scan(size_t First, size_t Last) {
    Covered.assign(T.size(), false);
    for (size_t i = First; i < Last; ++i) {
      const Token &t = T[i];
      if (t.Kind == TokKind::IDENT && t.Text == "if" && i + 1 < Last && T[i + 1].Text == "(") {
        size_t Open = i + 1;
        if (T[Open].Text != "(")
          continue;
        size_t Close = Matching(T, Open);
        size_t c = Open + 1;
        // An init-statement: the condition follows its ';'.
        for (size_t k = c; k < Close; ++k)
          if (T[k].Text == ";") {
            c = k + 1;
            break;
          }
        std::string Kind = ConditionKind(c, Close, i);
        const bool Guard = !Kind.empty();
        if (!Guard)
          Kind = OtherConditionKind(c, Close);
        if (Kind.empty()) {
          for (size_t k = c; k < Close; ++k)
            Covered[k] = true;
          continue;
        }
        size_t BodyEnd = StatementEnd(Close + 1, Last);
        std::string Answer = Exit(Close + 1, BodyEnd);
        if (Answer.empty()) {
          Answer = !Guard || Failing(c, Close) ? "then " + Shorten(Close + 1, BodyEnd) : "skip";
          if (BodyEnd + 1 < Last && T[BodyEnd + 1].Text == "else" && T[BodyEnd + 2].Text != "if") {
            const size_t ElseEnd = StatementEnd(BodyEnd + 2, Last);
            std::string Else = Exit(BodyEnd + 2, ElseEnd);
            if (Else.empty() && !Guard && SetsError(BodyEnd + 2, ElseEnd))
              Else = Shorten(BodyEnd + 2, ElseEnd);
            if (!Else.empty())
              Answer = "else " + Else;
          }
        }
        Add(Kind, c, Close, Answer, t.Line);
        continue;
      }
      if (t.Kind == TokKind::IDENT && t.Text == "catch" && On("catch") && i + 1 < Last && T[i + 1].Text == "(") {
        const size_t Close = Matching(T, i + 1);
        const size_t BodyEnd = StatementEnd(Close + 1, Last);
        std::string Answer = Exit(Close + 1, BodyEnd);
        if (Answer.empty())
          Answer = BodyEnd == Close + 2 ? "swallow" : "then " + Shorten(Close + 1, BodyEnd);
        Add("catch", i + 2, Close, Answer, t.Line);
        continue;
      }
      if (t.Kind == TokKind::IDENT && On("macro") && Leaving.count(t.Text) && i + 1 < Last && T[i + 1].Text == "(" &&
          !(i > First && (T[i - 1].Text == "." || T[i - 1].Text == "->" || T[i - 1].Text == "::"))) {
        const size_t Close = Matching(T, i + 1);
        Add("macro", i, Close + 1, Leaving.at(t.Text), t.Line);
        i = Close;
        continue;
      }
      // A switch with no default: a value no case names leaves past it.
      if (t.Kind == TokKind::IDENT && t.Text == "switch" && On("nodefault") && i + 1 < Last && T[i + 1].Text == "(") {
        const size_t Close = Matching(T, i + 1);
        if (Close + 1 < Last && T[Close + 1].Text == "{") {
          const size_t End = Matching(T, Close + 1);
          bool Default_B = false;
          int Depth = 0;
          for (size_t k = Close + 2; k < End && !Default_B; ++k) {
            if (T[k].Text == "{")
              ++Depth;
            else if (T[k].Text == "}")
              --Depth;
            else if (T[k].Text == "switch" && k + 1 < End && T[k + 1].Text == "(")
              k = Matching(T, Matching(T, k + 1) + 1); // a nested switch keeps its own labels
            else if (T[k].Text == "default" && k + 1 < End && T[k + 1].Text == ":")
              Default_B = true;
          }
          (void)Depth;
          if (!Default_B)
            Add("nodefault", i + 2, Close,
                "no default ; " + (End + 1 < Last ? Shorten(End + 1, Last) : std::string("end")), t.Line);
        }
      }
      // A step whose status is never tested: a call of a function answering
      // a status made a statement of its own, or stored and then stored over
      // (or never read) before anything reads it.
      if (t.Kind == TokKind::IDENT && !IsKeyword(t.Text) && On("unchecked") && pStatus && i > 0 &&
          (T[i - 1].Text == ";" || T[i - 1].Text == "{" || T[i - 1].Text == "}" || T[i - 1].Text == "else" ||
           (T[i - 1].Text == ":" && Label(i - 1, First)) ||
           (T[i - 1].Text == ")" && StatementHead(i - 1, First)))) {
        size_t k = i;
        std::string Stored;
        bool Declared_B = false;
        // A declaration: its type first.
        if (k + 3 < Last && T[k].Text == "const")
          ++k;
        if (k + 3 < Last && T[k].Kind == TokKind::IDENT && T[k + 1].Kind == TokKind::IDENT && T[k + 2].Text == "=")
          ++k;
        static const std::regex StatusName("^(Status|Sts|Error|Err|Result|Ret|Res)(_[A-Za-z]+)?$");
        if (k + 2 < Last && T[k + 1].Text == "=" && T[k + 2].Kind == TokKind::IDENT &&
            std::regex_match(T[k].Text, StatusName)) {
          Stored = T[k].Text;
          Declared_B = k != i;
          k += 2;
        }
        size_t Callee = k;
        while (Callee + 2 < Last && (T[Callee + 1].Text == "->" || T[Callee + 1].Text == "." || T[Callee + 1].Text == "::") &&
               T[Callee + 2].Kind == TokKind::IDENT)
          Callee += 2;
        // A lambda of the function's own, named as a status function is,
        // answers nothing.
        bool Lambda_B = false;
        for (size_t k2 = First; k2 + 2 < i && !Lambda_B && Callee == k; ++k2)
          Lambda_B = T[k2].Text == T[Callee].Text && T[k2 + 1].Text == "=" && T[k2 + 2].Text == "[";
        if (!Lambda_B && Callee + 1 < Last && T[Callee + 1].Text == "(" && pStatus->count(T[Callee].Text)) {
          const size_t Close = Matching(T, Callee + 1);
          if (Close + 1 < Last && T[Close + 1].Text == ";") {
            if (Stored.empty()) {
              Add("unchecked", i, Close + 1, "status unused", t.Line);
            } else {
              // The next use of the stored status on the way on, through the
              // loops and jumps around it.
              Use U = Follow(Close + 2, Stored, i, Declared_B, First, Last, 2);
              // The body of a loop with no braces (or an if's that is one):
              // its next turn comes straight back to the statement.
              if (U.What == Use::READ && !Declared_B)
                U = UnbracedTurn(i, Stored, First);
              if (U.What == Use::NEVER)
                Add("unchecked", i, Close + 1, "status never read" + U.How, t.Line);
              else if (U.What == Use::OVER)
                Add("unchecked", i, Close + 1, "status stored over" + U.How + ": " + Shorten(U.At, Last), t.Line);
            }
          }
        }
      }
      if (t.Kind == TokKind::IDENT && t.Text == "case" && On("case")) {
        size_t Colon = i + 1;
        while (Colon < Last && T[Colon].Text != ":")
          Colon = T[Colon].Text == "(" ? Matching(T, Colon) + 1 : Colon + 1;
        if (Colon + 1 < Last && T[Colon + 1].Text != "case" && T[Colon + 1].Text != "default") {
          const size_t e = StatementEnd(Colon + 1, Last);
          std::string x = Exit(Colon + 1, e);
          Add("case", i + 1, Colon, "case " + (x.empty() ? Shorten(Colon + 1, e) : x), t.Line);
        }
        continue;
      }
      if (t.Kind == TokKind::IDENT && (t.Text == "for" || t.Text == "while") && i + 1 < Last &&
          T[i + 1].Text == "(") {
        size_t Open = i + 1, Close = Matching(T, Open);
        size_t a = Open + 1, b = Close;
        if (t.Text == "for") {
          std::vector<size_t> Semi;
          int Depth = 0;
          for (size_t k = Open + 1; k < Close; ++k) {
            if (T[k].Text == "(" || T[k].Text == "[" || T[k].Text == "{")
              ++Depth;
            else if (T[k].Text == ")" || T[k].Text == "]" || T[k].Text == "}")
              --Depth;
            else if (T[k].Text == ";" && Depth == 0)
              Semi.push_back(k);
          }
          if (Semi.size() != 2)
            continue; // a range for
          a = Semi[0] + 1, b = Semi[1];
        }
        auto Parts = Terms(T, a, b);
        // A loop's own bound is no guard; a null test or a second bound is.
        std::set<std::string> Kinds;
        for (const Range &r : Parts) {
          std::string k = TermKind(r.first, r.second, i);
          if (k == "null" || k == "missing" || k == "lock" || (k == "index" && Parts.size() > 1))
            Kinds.insert(k);
        }
        for (size_t k = a; k < b; ++k)
          Covered[k] = true;
        if (Kinds.empty() || (Parts.size() > 1 && Kinds.size() == 1 && *Kinds.begin() == "index" &&
                              std::count_if(Parts.begin(), Parts.end(), [&](const Range &r) {
                                return TermKind(r.first, r.second, i) == "index";
                              }) < 2)) {
          // Any other loop condition: where the loop stops.
          if (On("loop") && a < b)
            Add("loop", a, b, "loop", t.Line);
          continue;
        }
        std::string Kind;
        for (const std::string &k : Kinds)
          Kind += (Kind.empty() ? "" : "+") + k;
        Add(Kind, a, b, "loop", t.Line);
        continue;
      }
      if (t.Kind == TokKind::PUNCT && t.Text == "?" && !Covered[i]) {
        // The condition: back to the expression's start.
        size_t a = ExpressionStart(i, First, {",", "=", "return", ";", "{", "}", "?", ":", "<<", "+=", "|=", "-="});
        if (a == i || Covered[a])
          continue;
        std::string Kind = ConditionKind(a, i, a);
        const bool Relational = std::any_of(T.begin() + static_cast<long>(a), T.begin() + static_cast<long>(i),
                                            [](const Token &c) {
                                              return c.Text == "<" || c.Text == ">" || c.Text == "<=" || c.Text == ">=";
                                            });
        // The arms: to the ':' of this depth, then to the expression's end.
        size_t Colon = i + 1;
        int Depth = 0;
        int Nested = 0;
        for (; Colon < Last; ++Colon) {
          const std::string &s = T[Colon].Text;
          if (s == "(" || s == "[" || s == "{")
            ++Depth;
          else if (s == ")" || s == "]" || s == "}")
            --Depth;
          else if (Depth == 0 && s == "?")
            ++Nested;
          else if (Depth == 0 && s == ":" && Nested-- == 0)
            break;
        }
        const size_t End = ExpressionEnd(Colon + 1, Last, false);
        auto Number = [&](size_t x, size_t y) { return y == x + 1 && T[x].Kind == TokKind::NUMBER; };
        if (Kind.empty() && Relational && (Number(i + 1, Colon) || Number(Colon + 1, End)))
          Kind = "clamp";
        if (Kind.empty())
          Kind = OtherConditionKind(a, i);
        if (Kind.empty())
          continue;
        Add(Kind, a, i, "? " + Join(T, i + 1, Colon) + " : " + Join(T, Colon + 1, End), t.Line);
        continue;
      }
      if (t.Kind == TokKind::IDENT && (t.Text == "min" || t.Text == "max" || t.Text == "clamp") && i + 1 < Last &&
          (T[i + 1].Text == "(" || T[i + 1].Text == "<")) {
        // std::min<uint32_t>(...) as std::min(...).
        size_t Open = i + 1;
        if (T[Open].Text == "<") {
          Open = ClosingAngle(T, Open, Last) + 1;
          if (Open >= Last || T[Open].Text != "(")
            continue;
        }
        size_t Close = Matching(T, Open);
        if (!Covered[i])
          Add("clamp", i, Close + 1, "clamp", t.Line);
        continue;
      }
      if (t.Kind == TokKind::PUNCT && t.Text == "&" && On("mask") && i > First && i + 1 < Last &&
          T[i + 1].Kind == TokKind::NUMBER && i + 2 < Last && (T[i + 2].Text == "]" || T[i + 2].Text == ")")) {
        // An index or an argument masked to a table's size: g & 1.
        size_t a = ExpressionStart(i, First, {","});
        if (a > First && (T[a - 1].Text == "[" || (T[a - 1].Text == "(" && a > First + 1 &&
                                                   T[a - 2].Kind == TokKind::IDENT && !IsKeyword(T[a - 2].Text))))
          Add("mask", a, i + 2, "mask", t.Line);
        continue;
      }
      if (t.Kind == TokKind::PUNCT && t.Text == "%" && i + 1 < Last &&
          (T[i + 1].Kind == TokKind::NUMBER || IsConstantName(T[i + 1].Text))) {
        // Within a shift's count or an index.
        size_t a = ExpressionStart(i, First, {});
        if (a > First + 1 && ((T[a - 1].Text == "(" && (T[a - 2].Text == "<<" || T[a - 2].Text == ">>")) ||
                              T[a - 1].Text == "[")) {
          size_t Close = Matching(T, a - 1);
          Add("modulo", a - 1, Close + 1, "modulo", t.Line);
        }
        continue;
      }
      if (t.Kind == TokKind::IDENT && t.Text == "default" && i + 1 < Last && T[i + 1].Text == ":") {
        size_t e = StatementEnd(i + 2, Last);
        std::string x = Exit(i + 2, e);
        // The switch's value: the nearest switch before.
        size_t s = i;
        int Depth = 0;
        while (s > First) {
          --s;
          if (T[s].Text == "}")
            ++Depth;
          else if (T[s].Text == "{" && Depth-- == 0)
            break;
        }
        size_t Open = First;
        if (s > First + 1 && T[s - 1].Text == ")") {
          int d = 0;
          for (Open = s - 1; Open > First; --Open) {
            if (T[Open].Text == ")")
              ++d;
            else if (T[Open].Text == "(" && --d == 0)
              break;
          }
        }
        if (Open > First && T[Open - 1].Text == "switch") {
          if (x.rfind("return", 0) == 0)
            Add("value", Open + 1, s - 1, "default " + x, t.Line);
          else if (On("default") && T[i + 2].Text != "}") {
            // A default that goes on: what it does before it leaves.
            std::string Answer = Shorten(i + 2, e);
            if (x.empty()) {
              const size_t Next = e + 1 < Last ? StatementEnd(e + 1, Last) : Last;
              if (Next < Last && T[e + 1].Text != "case" && T[e + 1].Text != "}")
                Answer += " ; " + Shorten(e + 1, Next);
            }
            Add("default", Open + 1, s - 1, "default " + Answer, t.Line);
          }
        }
        continue;
      }
      // A chain of tests outside a condition: a value made from them.
      if (t.Kind == TokKind::PUNCT && (t.Text == "&&" || t.Text == "||") && !Covered[i]) {
        auto [a, e] = Expression(i, First, Last);
        if (e < Last && T[e].Text == "?")
          continue; // a ternary's condition: read at its '?'
        std::string Kind = ConditionKind(a, e, a);
        if (Kind.empty())
          Kind = OtherConditionKind(a, e);
        for (size_t k = a; k < e; ++k)
          Covered[k] = true;
        if (!Kind.empty())
          Add(Kind, a, e, "value", t.Line);
        continue;
      }
      // Any other null test: a value made from it.
      if (t.Kind == TokKind::IDENT && (t.Text == "nullptr" || t.Text == "NULL") && !Covered[i] &&
          ((i > First && (T[i - 1].Text == "==" || T[i - 1].Text == "!=")) ||
           (i + 1 < Last && (T[i + 1].Text == "==" || T[i + 1].Text == "!=")))) {
        auto [a, e] = Expression(i, First, Last);
        if (e < Last && T[e].Text == "?")
          continue; // a ternary's condition: read at its '?'
        Add("missing", a, e, "value", t.Line);
        for (size_t k = a; k < e; ++k)
          Covered[k] = true;
      }
    }
  }
};

// The functions of a source: for every function body, its name and the
// token range of its body, read with a stack of scopes.
struct Body {
  std::string Name;
  std::set<std::string> Params;
  size_t First, Last; // '{' and '}'
};

std::vector<Body> Functions(const std::vector<Token> &T) {
  std::vector<Body> Out;
  struct Frame {
    bool Function;
    std::string Class;
  };
  std::vector<Frame> Stack = {{false, ""}};
  size_t Statement = 0;
  for (size_t i = 0; i < T.size(); ++i) {
    const std::string &s = T[i].Text;
    if (T[i].Kind != TokKind::PUNCT)
      continue;
    if (s == ";" || (s == ":" && i > 0 && (T[i - 1].Text == "public" || T[i - 1].Text == "private" ||
                                           T[i - 1].Text == "protected"))) {
      Statement = i + 1;
      continue;
    }
    if (s == "}") {
      if (Stack.size() > 1)
        Stack.pop_back();
      Statement = i + 1;
      continue;
    }
    if (s != "{")
      continue;
    // The statement before the brace: a class, a namespace, a function or an
    // initialiser.
    size_t a = SkipTemplatePrefixes(T, Statement, i);
    std::string Class;
    bool Other = false;
    size_t Open = i;
    for (size_t k = a; k < i; ++k) {
      const std::string &w = T[k].Text;
      if (w == "namespace" || w == "enum" || (w == "extern" && k + 1 < i && T[k + 1].Kind == TokKind::STRING) ||
          (w == "=" && !(k > 0 && T[k - 1].Text == "operator"))) {
        Other = true;
        break;
      }
      if (w == "class" || w == "struct" || w == "union") {
        for (size_t n = k + 1; n < i && T[n].Text != ":" && T[n].Text != "{"; ++n)
          if (T[n].Kind == TokKind::IDENT && T[n].Text != "final" && T[n].Text != "alignas")
            Class = T[n].Text;
        break;
      }
      if (w == "(") {
        if (SpecifierBrackets(T, k)) {
          k = Matching(T, k);
          continue;
        }
        Open = k;
        break;
      }
    }
    if (!Class.empty() || (Open == i && !Other)) {
      Stack.push_back({false, Class});
      Statement = i + 1;
      continue;
    }
    if (Other) {
      // A namespace opens a scope; an initialiser is skipped.
      if (T[a].Text == "namespace" || T[a].Text == "extern" || T[a].Text == "inline") {
        Stack.push_back({false, ""});
        Statement = i + 1;
      } else {
        i = Matching(T, i);
      }
      continue;
    }
    // A member initialiser's brace: not the body.
    size_t Close = Matching(T, Open);
    bool Init = false;
    for (size_t k = Close + 1; k < i; ++k)
      if (T[k].Text == ":") {
        Init = T[i - 1].Text != ")" && T[i - 1].Text != "}";
        break;
      }
    if (Init) {
      i = Matching(T, i);
      continue;
    }
    if (Open == a || T[Open - 1].Kind != TokKind::IDENT) {
      Stack.push_back({false, ""});
      Statement = i + 1;
      continue;
    }
    Body B;
    std::string Name = T[Open - 1].Text;
    size_t n = Open - 1;
    if (n > 0 && T[n - 1].Text == "~")
      Name = "~" + Name, --n;
    for (size_t k = a; k < Open; ++k)
      if (T[k].Text == "operator") {
        // operator(): its name holds the first pair of brackets.
        if (Open + 2 < i && Open == k + 1 && T[Open + 1].Text == ")")
          Open += 2;
        Name = Join(T, k, Open);
        n = k;
        break;
      }
    while (n >= 2 && T[n - 1].Text == "::" && T[n - 2].Kind == TokKind::IDENT) {
      Name = T[n - 2].Text + "::" + Name;
      n -= 2;
    }
    if (Name.find("::") == std::string::npos)
      for (auto f = Stack.rbegin(); f != Stack.rend(); ++f)
        if (!f->Class.empty()) {
          Name = f->Class + "::" + Name;
          break;
        }
    B.Name = Name;
    for (const auto &[First, Last] : Arguments(T, Open, nullptr)) {
      std::string Param;
      for (size_t k = First; k < Last && T[k].Text != "="; ++k)
        if (T[k].Kind == TokKind::IDENT)
          Param = T[k].Text;
      B.Params.insert(Param);
    }
    B.First = i;
    // A constructor's member initialisers are read with its body.
    for (size_t k = Close + 1; k < i; ++k)
      if (T[k].Text == ":") {
        B.First = k;
        break;
      }
    B.Last = Matching(T, i);
    Out.push_back(B);
    i = B.Last;
    Statement = i + 1;
  }
  return Out;
}

struct Entry {
  Key K;
  int Count = 0;
  std::string Verdict;
  std::string Lines;
};

std::vector<std::string> Split(const std::string &Line) {
  std::vector<std::string> Out;
  size_t a = 0;
  for (size_t b; (b = Line.find('\t', a)) != std::string::npos; a = b + 1)
    Out.push_back(Line.substr(a, b - a));
  Out.push_back(Line.substr(a));
  return Out;
}

std::string KeyText(const Key &K) { return K.File + " in " + K.Function + ": " + K.Condition + " -> " + K.Answer; }

// The rows of a tab-separated data file: its lines that are neither empty nor
// comments ('#'), split at the tabs. False, having said why, when the file
// cannot be read (and must exist) or a row has fewer than MinFields fields.
bool ReadRows(const std::string &File, size_t MinFields, bool MustExist, std::vector<std::vector<std::string>> *pRows) {
  std::ifstream In(File);
  if (!In) {
    if (MustExist)
      std::cerr << "guardcensus: cannot read " << File << "\n";
    return !MustExist;
  }
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#')
      continue;
    pRows->push_back(Split(Line));
    if (pRows->back().size() < MinFields) {
      std::cerr << File << ": a line of " << pRows->back().size() << " fields: " << Line << "\n";
      return false;
    }
  }
  return true;
}

const char *const HEADER =
    "# The reviewed guards of the library (tools/guardcensus/GuardCensus.cpp lists them; Rules.txt\n"
    "# states the rules). One line a guard, fields separated by tabs:\n"
    "#   file  function  kind  condition  answer  count  verdict  lines\n"
    "# verdict: part (the guard is given), a rule id of Rules.txt, mended, or unreviewed.\n"
    "# lines: where the census last saw it (not part of the key). Regenerate with --write.\n";

const char *const BY_RULE_HEADER =
    "# The reviewed guards by rule (tools/guardcensus/GuardCensus.cpp writes it from Reviewed.txt and\n"
    "# Rules.txt; the test abi_guards fails when it is stale). Each rule that some place follows, as\n"
    "# Rules.txt states it, then its places, one line a function, \"file: function\" with (xN) where the\n"
    "# function holds N of them; then the mended places. No line numbers: edits elsewhere leave it as it is.\n"
    "# Regenerate with: zephrinhd_guardcensus . --kinds K --reviewed tools/guardcensus/Reviewed.txt\n"
    "#   --rules tools/guardcensus/Rules.txt --by-rule tools/guardcensus/ByRule.txt --write\n"
    "# (K the kinds tests/abi/CMakeLists.txt gives the test abi_guards: GUARD_KINDS).\n";

const char *const MENDED_HEADING = "mended: places whose fault was mended in the code; the guard is the sound answer.";

// The places of one verdict: (file, function) and how many.
using Sites = std::map<std::pair<std::string, std::string>, int>;
// A heading line (a rule as Rules.txt states it) and its site lines.
using Section = std::pair<std::string, std::vector<std::string>>;

// A rule's id, or the mended heading's: what precedes the first ':'.
std::string HeadingId(const std::string &Heading) { return Heading.substr(0, Heading.find(':')); }

std::vector<Section> ByRuleSections(const std::vector<std::string> &RuleLines,
                                    const std::map<std::string, Sites> &ByVerdict) {
  std::vector<Section> Out;
  auto Add = [&](const std::string &Heading) {
    auto v = ByVerdict.find(HeadingId(Heading));
    if (v == ByVerdict.end())
      return;
    Out.push_back({Heading, {}});
    for (const auto &[Site, n] : v->second)
      Out.back().second.push_back("  " + Site.first + ": " + Site.second +
                                  (n > 1 ? " (x" + std::to_string(n) + ")" : ""));
  };
  for (const std::string &Line : RuleLines)
    Add(Line);
  Add(MENDED_HEADING);
  return Out;
}

std::string ByRuleText(const std::vector<Section> &Sections) {
  std::string Out = BY_RULE_HEADER;
  for (const auto &[Heading, SiteLines] : Sections) {
    Out += "\n" + Heading + "\n";
    for (const std::string &l : SiteLines)
      Out += l + "\n";
  }
  return Out;
}

// How the committed by-rule file differs from what the census would write,
// said rule by rule; the number of differences.
int CompareByRule(const std::string &File, const std::vector<Section> &Want) {
  std::ifstream In(File);
  if (!In) {
    std::cerr << File << ": cannot read it\n";
    return 1;
  }
  std::stringstream Text;
  Text << In.rdbuf();
  if (Text.str() == ByRuleText(Want))
    return 0;
  std::map<std::string, Section> Have;
  std::string Id, Line;
  while (std::getline(Text, Line)) {
    if (Line.empty() || Line[0] == '#')
      continue;
    if (Line.rfind("  ", 0) == 0)
      Have[Id].second.push_back(Line);
    else
      Have[Id = HeadingId(Line)].first = Line;
  }
  int Differences = 0;
  for (const auto &[Heading, SiteLines] : Want) {
    auto h = Have.find(HeadingId(Heading));
    if (h == Have.end()) {
      std::cerr << File << ": " << HeadingId(Heading) << " is missing (" << SiteLines.size() << " functions)\n";
      ++Differences;
      continue;
    }
    if (h->second.first != Heading) {
      std::cerr << File << ": the text of " << h->first << " is not that of Rules.txt\n";
      ++Differences;
    }
    const std::vector<std::string> &Listed = h->second.second;
    std::set<std::string> Now(SiteLines.begin(), SiteLines.end()), Was(Listed.begin(), Listed.end());
    if (Now != Was) {
      std::cerr << File << ": the places of " << h->first << " differ:\n";
      for (const std::string &l : Now)
        if (!Was.count(l))
          std::cerr << "  + " << l.substr(2) << "\n";
      for (const std::string &l : Was)
        if (!Now.count(l))
          std::cerr << "  - " << l.substr(2) << "\n";
      ++Differences;
    }
    Have.erase(h);
  }
  for (const auto &[Gone, S] : Have) {
    std::cerr << File << ": " << (Gone.empty() ? "places before any rule" : Gone)
              << " is listed but no place follows it\n";
    ++Differences;
  }
  if (Differences == 0) {
    std::cerr << File << ": its header or the order of its rules differs\n";
    ++Differences;
  }
  return Differences;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: guardcensus ROOT [--reviewed FILE] [--expect FILE] [--list FILE] [--rules FILE]"
                 " [--by-rule FILE] [--kinds K,K...] [--write]\n";
    return 2;
  }
  fs::path Root = argv[1];
  std::string Reviewed, Expect, ListFile, RulesFile, ByRuleFile, OrderFile;
  std::set<std::string> Extra;
  bool Write = false;
  for (int a = 2; a < argc; ++a) {
    std::string Arg = argv[a];
    if (Arg == "--reviewed" && a + 1 < argc)
      Reviewed = argv[++a];
    else if (Arg == "--order" && a + 1 < argc)
      OrderFile = argv[++a];
    else if (Arg == "--expect" && a + 1 < argc)
      Expect = argv[++a];
    else if (Arg == "--list" && a + 1 < argc)
      ListFile = argv[++a];
    else if (Arg == "--rules" && a + 1 < argc)
      RulesFile = argv[++a];
    else if (Arg == "--by-rule" && a + 1 < argc)
      ByRuleFile = argv[++a];
    else if (Arg == "--write")
      Write = true;
    else if (Arg == "--kinds" && a + 1 < argc) {
      std::stringstream List(argv[++a]);
      for (std::string k; std::getline(List, k, ',');)
        if (!k.empty())
          Extra.insert(k);
    }
    else {
      std::cerr << "guardcensus: unknown argument " << Arg << "\n";
      return 2;
    }
  }
  if (!ByRuleFile.empty() && (Reviewed.empty() || RulesFile.empty())) {
    std::cerr << "guardcensus: --by-rule needs --reviewed and --rules\n";
    return 2;
  }
  if (Write && ByRuleFile.empty() && !Reviewed.empty() && !RulesFile.empty())
    ByRuleFile = (fs::path(Reviewed).parent_path() / "ByRule.txt").string();
  // The library's folders, and the simulator's driver boundary: the
  // interposed calls and the request handlers, not the board models.
  std::vector<std::string> Folders = {"core",   "driver",         "Repository",
                                      "audio",  "vbi",            "vbidata",
                                      "kernel", "sim/interposer", "sim/core/SimDriver.cpp"};
  if (Extra.count("troubleshooter"))
    Folders.push_back("troubleshooter");
  std::vector<Source> Sources = ReadFolders(Root, Folders);
  // The function-like macros that hide a test and leave (QUARL_TRY): each
  // use is a place of the function that uses it, answered as the macro's
  // own test says.
  std::map<std::string, std::string> Leaving;
  for (const Source &S : Sources)
    for (const auto &[Name, M] : S.Macros) {
      if (!M.FunctionLike)
        continue;
      const std::vector<Token> &B = M.Body;
      for (size_t i = 0; i + 1 < B.size(); ++i) {
        if (B[i].Text != "if" || B[i + 1].Text != "(")
          continue;
        const size_t Close = Matching(B, i + 1);
        size_t e = Close + 1;
        while (e < B.size() && B[e].Text != ";")
          ++e;
        if (Close + 1 < B.size() &&
            (B[Close + 1].Text == "return" || B[Close + 1].Text == "break" || B[Close + 1].Text == "continue" ||
             B[Close + 1].Text == "throw" || B[Close + 1].Text == "goto")) {
          Leaving[Name] = "if " + Join(B, i + 1, Close + 1) + " " + Join(B, Close + 1, e);
          break;
        }
      }
    }
  // The functions answering a status: declared returning uint32_t or a
  // status enumeration, and under no other return type.
  std::set<std::string> Status, NotStatus;
  {
    static const std::set<std::string> StatusTypes = {"uint32_t", "DRV_STS", "ZEP_ERRORCODE", "_ZEP_ERRORCODE"};
    static const std::set<std::string> OtherTypes = {"void",     "bool",     "int",      "int32_t", "uint8_t",
                                                     "uint16_t", "uint64_t", "int64_t",  "size_t",  "double",
                                                     "float",    "char",     "auto",     "long",    "short"};
    for (const Source &S : Sources) {
      const std::vector<Token> &T = S.Tokens;
      for (size_t k = 1; k + 1 < T.size(); ++k) {
        if (T[k].Kind != TokKind::IDENT || T[k + 1].Text != "(")
          continue;
        size_t j = k - 1;
        while (j >= 2 && T[j].Text == "::" && T[j - 1].Kind == TokKind::IDENT)
          j -= 2;
        if (StatusTypes.count(T[j].Text))
          Status.insert(T[k].Text);
        else if (OtherTypes.count(T[j].Text))
          NotStatus.insert(T[k].Text);
      }
    }
    for (const std::string &n : NotStatus)
      Status.erase(n);
  }
  std::map<Key, Found> Census;
  // The lines where each function calls a name (file, function, callee),
  // the first kept: an order's step "call:<name>" is a call no place holds
  // (a step whose result there is none to test).
  std::map<std::tuple<std::string, std::string, std::string>, int> FirstCalls;
  for (const Source &S : Sources) {
    for (const Body &B : Functions(S.Tokens)) {
      Scanner Sc{S, S.Tokens, Census, B.Name, B.Params, {}, Extra, Leaving, &Status};
      Sc.Scan(B.First + 1, B.Last);
      for (size_t i = B.First + 1; i + 1 < B.Last; ++i)
        if (S.Tokens[i].Kind == TokKind::IDENT && S.Tokens[i + 1].Text == "(")
          FirstCalls.emplace(std::make_tuple(S.Path, B.Name, S.Tokens[i].Text), S.Tokens[i].Line);
    }
    // A macro's body that guards: scanned as a function of that name.
    for (const auto &[Name, M] : S.Macros) {
      bool Guards = std::any_of(M.Body.begin(), M.Body.end(), [](const Token &t) {
        return t.Text == "if" || t.Text == "?" || t.Text == "nullptr";
      });
      if (!Guards || M.Body.empty())
        continue;
      Source Macro{S.Path, M.Body, {}};
      std::set<std::string> Params(M.Params.begin(), M.Params.end());
      Scanner Sc{Macro, Macro.Tokens, Census, "#define " + Name, Params, {}, Extra, Leaving, &Status};
      Sc.Scan(0, Macro.Tokens.size());
    }
  }
  size_t Places = 0;
  std::map<std::string, size_t> ByKind;
  for (const auto &[K, F] : Census) {
    Places += static_cast<size_t>(F.Count);
    ByKind[K.Kind] += static_cast<size_t>(F.Count);
  }
  auto LinesOf = [](const Found &F) {
    std::string Out;
    for (int l : F.Lines)
      Out += (Out.empty() ? "" : ",") + std::to_string(l);
    return Out;
  };
  if (!ListFile.empty()) {
    std::ofstream Out(ListFile);
    for (const auto &[K, F] : Census)
      for (int l : F.Lines)
        Out << K.File << ":" << l << "\t" << K.Function << "\t" << K.Kind << "\t" << K.Condition << "\t" << K.Answer
            << "\n";
  }
  int Faults = 0;
  if (!Expect.empty()) {
    // Places that must be found: file, function and a fragment of the
    // condition (or of the answer), tab-separated; the rest of the line says
    // what the place is. Keyed so, line shifts do not break the list.
    std::vector<std::vector<std::string>> Rows;
    if (!ReadRows(Expect, 3, true, &Rows))
      return 2;
    int Expected = 0;
    for (const std::vector<std::string> &f : Rows) {
      ++Expected;
      const bool Found_B = std::any_of(Census.begin(), Census.end(), [&](const auto &Entry) {
        const Key &K = Entry.first;
        return K.File == f[0] && K.Function == f[1] &&
               (K.Condition.find(f[2]) != std::string::npos || K.Answer.find(f[2]) != std::string::npos);
      });
      if (!Found_B) {
        std::cerr << "expected guard not found: " << f[0] << " in " << f[1] << ": " << f[2]
                  << (f.size() > 3 ? " (" + f[3] + ")" : std::string()) << "\n";
        ++Faults;
      }
    }
    std::cout << Expected << " expected places checked\n";
  }
  if (!OrderFile.empty()) {
    // The order of a function's checks and steps as its description gives
    // it: file, function, the steps (fragments of a place's condition or
    // answer, separated by " ; ") and perhaps "otherwise: <the code's order>
    // — <why>". Each step is the first place of the function (by line) that
    // holds the fragment; the places follow one another in the row's order,
    // or in the kept order while the row's does not hold (a mark the code no
    // longer needs fails).
    std::vector<std::vector<std::string>> Rows;
    if (!ReadRows(OrderFile, 3, true, &Rows))
      return 2;
    size_t Compared = 0;
    auto Steps = [](const std::string &Text) {
      std::vector<std::string> Out;
      for (size_t b = 0, e = 0; e != std::string::npos; b = e + 3) {
        e = Text.find(" ; ", b);
        Out.push_back(Text.substr(b, e == std::string::npos ? e : e - b));
      }
      return Out;
    };
    // The line of a step, or 0 when no place holds it; "call:<name>" is the
    // function's first call of that name.
    auto LineOf = [&](const std::string &File, const std::string &Function, const std::string &Fragment) {
      const std::string CallMark = "call:";
      if (Fragment.rfind(CallMark, 0) == 0) {
        auto c = FirstCalls.find(std::make_tuple(File, Function, Fragment.substr(CallMark.size())));
        return c == FirstCalls.end() ? 0 : c->second;
      }
      int Line = 0;
      for (const auto &[K, F] : Census)
        if (K.File == File && K.Function == Function &&
            (K.Condition.find(Fragment) != std::string::npos || K.Answer.find(Fragment) != std::string::npos))
          for (int l : F.Lines)
            if (Line == 0 || l < Line)
              Line = l;
      return Line;
    };
    // Where the order breaks ("" when it holds): the steps not found, or the
    // first step that comes before the one it follows.
    auto Check = [&](const std::vector<std::string> &f, const std::vector<std::string> &Order) {
      int Previous = 0;
      std::string Before;
      for (const std::string &Step : Order) {
        const int Line = LineOf(f[0], f[1], Step);
        if (Line == 0)
          return "no place holds \"" + Step + "\"";
        if (Line < Previous) // two steps of one line: read as written
          return "\"" + Step + "\" (line " + std::to_string(Line) + ") comes before \"" + Before + "\" (line " +
                 std::to_string(Previous) + ")";
        Previous = Line;
        Before = Step;
      }
      return std::string();
    };
    const std::string Mark = "otherwise: ", Dash = " \u2014 ";
    for (const std::vector<std::string> &f : Rows) {
      const std::vector<std::string> Order = Steps(f[2]);
      Compared += Order.size();
      const std::string Broken = Check(f, Order);
      const bool Marked_B = f.size() > 3 && f[3].rfind(Mark, 0) == 0 && f[3].find(Dash) != std::string::npos;
      if (!Marked_B) {
        if (!Broken.empty()) {
          std::cerr << "order differs: " << f[0] << " in " << f[1] << ": " << Broken << "\n";
          ++Faults;
        }
        continue;
      }
      const std::string Kept = f[3].substr(Mark.size(), f[3].find(Dash) - Mark.size());
      const std::string KeptBroken = Check(f, Steps(Kept));
      if (Broken.empty()) {
        std::cerr << "stale order mark: " << f[0] << " in " << f[1] << " follows the row's order\n";
        ++Faults;
      } else if (!KeptBroken.empty()) {
        std::cerr << "order differs from the kept one: " << f[0] << " in " << f[1] << ": " << KeptBroken << "\n";
        ++Faults;
      }
    }
    std::cout << Rows.size() << " orders of " << Compared << " steps compared\n";
  }
  std::set<std::string> Rules;
  std::vector<std::string> RuleLines; // as Rules.txt states them, in its order
  if (!RulesFile.empty()) {
    std::vector<std::vector<std::string>> Rows;
    if (!ReadRows(RulesFile, 1, true, &Rows))
      return 2;
    for (const std::vector<std::string> &f : Rows)
      if (f[0][0] != ' ' && f[0].find(':') != std::string::npos) {
        Rules.insert(HeadingId(f[0]));
        RuleLines.push_back(f[0]);
        for (size_t i = 1; i < f.size(); ++i)
          RuleLines.back() += "\t" + f[i];
      }
  }
  if (!Reviewed.empty()) {
    std::map<Key, Entry> List;
    std::vector<std::vector<std::string>> Rows;
    if (!ReadRows(Reviewed, 7, false, &Rows))
      return 2;
    for (const std::vector<std::string> &f : Rows) {
      Entry E{{f[0], f[1], f[2], f[3], f[4]}, std::stoi(f[5]), f[6], f.size() > 7 ? f[7] : ""};
      if (!Rules.empty() && E.Verdict != "part" && E.Verdict != "mended" && E.Verdict != "unreviewed" &&
          !Rules.count(E.Verdict)) {
        std::cerr << Reviewed << ": a verdict no rule states (" << E.Verdict << "): " << KeyText(E.K) << "\n";
        ++Faults;
      }
      List[E.K] = E;
    }
    // The verdict --write gives a key: the list's, or "unreviewed" for a new
    // key or a further place of a listed one (read it again).
    auto WrittenVerdict = [&](const Key &K, const Found &F) -> std::string {
      auto e = List.find(K);
      return e == List.end() || e->second.Count < F.Count ? "unreviewed" : e->second.Verdict;
    };
    std::map<std::string, size_t> Verdicts;
    int New = 0, Gone = 0;
    for (const auto &[K, F] : Census) {
      auto e = List.find(K);
      int Have = e == List.end() ? 0 : e->second.Count;
      // A place the list holds as "unreviewed" (as --write adds it) is not
      // reviewed either: it needs its verdict.
      const bool Unread_B = e != List.end() && e->second.Verdict == "unreviewed";
      if (F.Count > Have || Unread_B) {
        ++New;
        if (!Write)
          std::cerr << "guard not reviewed: " << K.File << ":" << LinesOf(F) << " in " << K.Function << ": " << K.Kind
                    << " (" << K.Condition << ") -> " << K.Answer
                    << (Unread_B ? " (listed as unreviewed)"
                        : Have   ? " (more than the list's " + std::to_string(Have) + ")"
                                 : "")
                    << "\n";
      }
    }
    for (const auto &[K, E] : List) {
      auto c = Census.find(K);
      if (c == Census.end() || c->second.Count < E.Count) {
        ++Gone;
        std::cerr << "warning: reviewed guard no longer found: " << K.File << " in " << K.Function << ": " << K.Kind
                  << " (" << K.Condition << ") -> " << K.Answer << " [" << E.Verdict << "]\n";
      }
    }
    if (Write) {
      std::ofstream Out(Reviewed);
      Out << HEADER;
      for (const auto &[K, F] : Census) {
        std::string Verdict = WrittenVerdict(K, F);
        Verdicts[Verdict.substr(0, Verdict.find(' '))] += static_cast<size_t>(F.Count);
        Out << K.File << "\t" << K.Function << "\t" << K.Kind << "\t" << K.Condition << "\t" << K.Answer << "\t"
            << F.Count << "\t" << Verdict << "\t" << LinesOf(F) << "\n";
      }
      std::cout << "written " << Reviewed << ": " << New << " keys added or grown, " << Gone << " dropped\n";
    } else {
      Faults += New;
      for (const auto &[K, F] : Census) {
        auto e = List.find(K);
        if (e != List.end())
          Verdicts[e->second.Verdict.substr(0, e->second.Verdict.find(' '))] += static_cast<size_t>(F.Count);
      }
    }
    if (!ByRuleFile.empty()) {
      std::map<std::string, Sites> ByVerdict;
      for (const auto &[K, F] : Census)
        ByVerdict[WrittenVerdict(K, F)][{K.File, K.Function}] += F.Count;
      const std::vector<Section> Sections = ByRuleSections(RuleLines, ByVerdict);
      if (Write) {
        std::ofstream(ByRuleFile) << ByRuleText(Sections);
        std::cout << "written " << ByRuleFile << ": " << Sections.size() << " headings\n";
      } else if (int Differences = CompareByRule(ByRuleFile, Sections)) {
        std::string Kinds;
        for (const std::string &k : Extra)
          Kinds += (Kinds.empty() ? " --kinds " : ",") + k;
        std::cerr << ByRuleFile << " is not what the census writes; regenerate it with: " << argv[0] << " "
                  << Root.string() << Kinds << " --reviewed "
                  << Reviewed << " --rules " << RulesFile << " --by-rule " << ByRuleFile << " --write\n";
        Faults += Differences;
      }
    }
    std::cout << "verdicts:";
    for (const auto &[V, n] : Verdicts)
      std::cout << " " << V << " " << n;
    std::cout << "\n";
  }
  std::cout << Places << " guarding places in " << Census.size() << " keys (";
  bool First = true;
  for (const auto &[Kind, n] : ByKind) {
    std::cout << (First ? "" : ", ") << Kind << " " << n;
    First = false;
  }
  std::cout << "), " << Faults << " faults\n";
  return Faults == 0 ? 0 : 1;
}
