// Recursive-descent parser of the expression language.
//
// Precedence, loosest first: assignment (:= += -= *= /= %= ^=, right to
// left); .OR.; .AND.; .NOT. / !; comparison (= == != <> # < <= > >= $);
// + -; * / %; ** ^; unary - +, prefix ++ --; postfix [ ] : ++ --.
// Every "=" compares, except at the top level of a command text or of a
// code block's body, where <object>:<member> = <expr> assigns the member.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/lang/compile_nodes.h"
#include "platform/lang/stackguard.h"
#include "platform/lang/textutil.h"

namespace qx::lang::detail {

namespace {

// Limits of a text.  A nesting level is a parenthesis, an argument list,
// an array or block brace, or a prefix operator; long runs of operators of
// one level ("a + b - c + ...", ".AND." chains) are no nesting: they become
// one chain node, so a sum of thousands of terms is fine.  The tree height
// bounds the evaluator's recursion; the stack check (stackguard.h) guards
// threads with little stack left.
constexpr int kMaxParseNesting = 500;  // parser recursion
constexpr int kMaxTreeDepth = 1000;    // height of the node tree (evaluation recursion)
// Runs of operators longer than this become one chain node; shorter ones
// keep the binary nodes, whose operands are read in place.
constexpr std::size_t kChainFrom = 16;

struct SyntaxError {
  std::string message;
  std::size_t pos;
};

std::string upperOf(std::string_view s) { return textutil::upperAscii(s); }

bool isWord(std::string_view a, std::string_view upperWord) {
  if (a.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (textutil::upperAscii(a[i]) != upperWord[i]) return false;
  }
  return true;
}

class Parser {
 public:
  Parser(std::string_view src, std::vector<Token>&& toks) : src_(src), t_(std::move(toks)) {}

  // top -> element { "," element } END
  NodePtr parseTop(bool command) {
    NodeList items;
    items.push_back(element(command));
    while (accept(Tok::Comma)) items.push_back(element(command));
    expect(Tok::End, "unexpected text after the expression");
    if (items.size() == 1) return std::move(items.front());
    return list(std::move(items));
  }

 private:
  // ---- helpers -----------------------------------------------------------
  const Token& cur() const { return t_[p_]; }
  Tok kind() const { return t_[p_].kind; }
  Tok peekKind(std::size_t k = 1) const { return t_[std::min(p_ + k, t_.size() - 1)].kind; }
  bool accept(Tok k) {
    if (kind() != k) return false;
    ++p_;
    return true;
  }
  [[noreturn, gnu::noinline]] void fail(const std::string& msg) const { throw SyntaxError{msg, cur().pos}; }
  // Literal messages make no text in the caller's frame.
  [[noreturn, gnu::noinline]] void fail(const char* msg) const { throw SyntaxError{msg, cur().pos}; }
  void expect(Tok k, const char* msg) {
    if (!accept(k)) fail(msg);
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p) {
      if (++p.nesting_ > kMaxParseNesting || !stackRoomLeft()) p.tooDeep();
    }
    ~DepthGuard() { --p.nesting_; }
    Parser& p;
  };

  [[noreturn, gnu::noinline]] void tooDeep() const {
    if (nesting_ > kMaxParseNesting) fail("nested more than " + std::to_string(kMaxParseNesting) + " levels deep");
    fail("nested too deeply for the stack left");
  }

  template <typename N, typename... A>
  NodePtr make(std::initializer_list<const Node*> kids, A&&... a) {
    int d = 0;
    for (const Node* k : kids)
      if (k) d = std::max(d, k->depth);
    if (d + 1 > kMaxTreeDepth) tooComplex();
    auto n = std::make_unique<N>(std::forward<A>(a)...);
    n->depth = d + 1;
    return n;
  }
  int maxDepth(const NodeList& l) const {
    int d = 0;
    for (auto& n : l)
      if (n) d = std::max(d, n->depth);
    return d;
  }
  NodePtr withDepth(NodePtr n, int childDepth) {
    if (childDepth + 1 > kMaxTreeDepth) tooComplex();
    n->depth = childDepth + 1;
    return n;
  }
  [[noreturn]] void tooComplex() const {
    fail("more than " + std::to_string(kMaxTreeDepth) + " operations nested in one another");
  }
  NodePtr list(NodeList items) {
    int d = maxDepth(items);
    return withDepth(std::make_unique<ListNode>(std::move(items)), d);
  }

  // element -> expr: at the top level, <object>:<member> = <expr> assigns.
  NodePtr element(bool command) {
    NodePtr e = expr();
    if (command && e->kind() == NodeKind::Compare && !e->parenthesized) {
      auto* b = static_cast<BinaryNode*>(e.get());
      if (b->l->kind() == NodeKind::Member && !b->l->parenthesized) {
        const Node* l = b->l.get();
        const Node* r = b->r.get();
        NodePtr target = std::move(b->l);
        NodePtr value = std::move(b->r);
        value->quickFirst = value->quickRoot;  // outermost again
        return make<AssignNode>({l, r}, std::move(target), std::move(value));
      }
    }
    return e;
  }

  // ---- grammar -----------------------------------------------------------
  // expr -> assignment
  NodePtr expr() { return assignment(); }

  // assignment -> orexpr [ (":=" | "+=" | "-=" | "*=" | "/=" | "%=" | "^=") assignment ]
  NodePtr assignment() {
    DepthGuard g(*this);
    NodePtr lhs = orExpr();
    if (!isAssignOp(kind())) return lhs;
    return assignTo(std::move(lhs));
  }
  static bool isAssignOp(Tok k) {
    switch (k) {
      case Tok::Assign: case Tok::PlusAssign: case Tok::MinusAssign: case Tok::MulAssign:
      case Tok::DivAssign: case Tok::ModAssign: case Tok::PowAssign: return true;
      default: return false;
    }
  }
  [[gnu::noinline]] NodePtr assignTo(NodePtr lhs) {
    Tok k = kind();
    BinOp op;
    switch (k) {
      case Tok::Assign: op = BinOp::Eq; break;  // unused for plain :=
      case Tok::PlusAssign: op = BinOp::Add; break;
      case Tok::MinusAssign: op = BinOp::Sub; break;
      case Tok::MulAssign: op = BinOp::Mul; break;
      case Tok::DivAssign: op = BinOp::Div; break;
      case Tok::ModAssign: op = BinOp::Mod; break;
      case Tok::PowAssign: op = BinOp::Pow; break;
      default: return lhs;
    }
    if (!lhs->assignable()) fail("cannot assign to this");
    ++p_;
    NodePtr rhs = assignment();
    const Node* l = lhs.get();
    const Node* r = rhs.get();
    if (k == Tok::Assign) return make<AssignNode>({l, r}, std::move(lhs), std::move(rhs));
    return make<UpdateNode>({l, r}, std::move(lhs), op, std::move(rhs), false);
  }

  // orexpr -> andexpr { ".OR." andexpr }
  NodePtr orExpr() {
    NodePtr first = andExpr();
    if (kind() != Tok::Or) return first;
    return logicRun(std::move(first), false);
  }

  // andexpr -> notexpr { ".AND." notexpr }
  NodePtr andExpr() {
    NodePtr first = notExpr();
    if (kind() != Tok::And) return first;
    return logicRun(std::move(first), true);
  }

  // The operands after `first` joined by .AND. (isAnd) or .OR.: nested
  // nodes for a short run, a chain node for a long one.
  [[gnu::noinline]] NodePtr logicRun(NodePtr first, bool isAnd) {
    NodeList items;
    items.push_back(std::move(first));
    while (accept(isAnd ? Tok::And : Tok::Or)) items.push_back(isAnd ? notExpr() : andExpr());
    if (items.size() >= kChainFrom) return chain<LogicChainNode>(std::move(items), isAnd);
    NodePtr l = std::move(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) {
      const Node* a = l.get();
      const Node* b = items[i].get();
      if (isAnd) l = make<AndNode>({a, b}, std::move(l), std::move(items[i]));
      else l = make<OrNode>({a, b}, std::move(l), std::move(items[i]));
    }
    return l;
  }

  // A run of operands of one level as one node (see kChainFrom).
  template <typename N, typename... A>
  NodePtr chain(NodeList items, A&&... a) {
    int d = maxDepth(items);
    return withDepth(std::make_unique<N>(std::move(items), std::forward<A>(a)...), d);
  }

  // Operands joined left to right by the operators of one level: binary
  // nodes for a short run, a chain node for a long one.
  NodePtr binaryRun(NodeList items, std::vector<BinOp> ops) {
    if (items.size() >= kChainFrom) return chain<ArithChainNode>(std::move(items), std::move(ops));
    NodePtr l = std::move(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i) l = binary(ops[i - 1], std::move(l), std::move(items[i]));
    return l;
  }

  // notexpr -> (".NOT." | "!") notexpr | comparison
  NodePtr notExpr() {
    if (kind() == Tok::Not) return negated();
    return comparison();
  }
  [[gnu::noinline]] NodePtr negated() {
    ++p_;
    DepthGuard g(*this);
    NodePtr e = notExpr();
    const Node* a = e.get();
    return make<NotNode>({a}, std::move(e));
  }

  static bool compareOp(Tok k, BinOp& op) {
    switch (k) {
      case Tok::Eq: op = BinOp::Eq; return true;
      case Tok::ExactEq: op = BinOp::ExactEq; return true;
      case Tok::Ne: op = BinOp::Ne; return true;
      case Tok::Lt: op = BinOp::Lt; return true;
      case Tok::Le: op = BinOp::Le; return true;
      case Tok::Gt: op = BinOp::Gt; return true;
      case Tok::Ge: op = BinOp::Ge; return true;
      case Tok::Dollar: op = BinOp::Contains; return true;
      default: return false;
    }
  }

  NodePtr binary(BinOp op, NodePtr l, NodePtr r) {
    const Node* a = l.get();
    const Node* b = r.get();
    return make<BinaryNode>({a, b}, op, std::move(l), std::move(r));
  }

  // comparison -> additive { ("=" | "==" | "!=" | "<>" | "#" | "<" | "<=" | ">" | ">=" | "$") additive }
  NodePtr comparison() {
    NodePtr l = additive();
    BinOp op;
    if (!compareOp(kind(), op)) return l;
    return comparisonRun(std::move(l));
  }
  [[gnu::noinline]] NodePtr comparisonRun(NodePtr l) {
    BinOp op;
    while (compareOp(kind(), op)) {
      ++p_;
      l = binary(op, std::move(l), additive());
    }
    return l;
  }

  // additive -> multiplicative { ("+" | "-") multiplicative }
  NodePtr additive() {
    NodePtr first = multiplicative();
    if (kind() != Tok::Plus && kind() != Tok::Minus) return first;
    return additiveRun(std::move(first));
  }
  [[gnu::noinline]] NodePtr additiveRun(NodePtr first) {
    NodeList items;
    std::vector<BinOp> ops;
    items.push_back(std::move(first));
    for (;;) {
      if (accept(Tok::Plus)) ops.push_back(BinOp::Add);
      else if (accept(Tok::Minus)) ops.push_back(BinOp::Sub);
      else return binaryRun(std::move(items), std::move(ops));
      items.push_back(multiplicative());
    }
  }

  // multiplicative -> power { ("*" | "/" | "%") power }
  NodePtr multiplicative() {
    NodePtr first = power();
    if (kind() != Tok::Star && kind() != Tok::Slash && kind() != Tok::Percent) return first;
    return multiplicativeRun(std::move(first));
  }
  [[gnu::noinline]] NodePtr multiplicativeRun(NodePtr first) {
    NodeList items;
    std::vector<BinOp> ops;
    items.push_back(std::move(first));
    for (;;) {
      if (accept(Tok::Star)) ops.push_back(BinOp::Mul);
      else if (accept(Tok::Slash)) ops.push_back(BinOp::Div);
      else if (accept(Tok::Percent)) ops.push_back(BinOp::Mod);
      else return binaryRun(std::move(items), std::move(ops));
      items.push_back(power());
    }
  }

  // power -> unary { ("**" | "^") unary }
  NodePtr power() {
    NodePtr l = unary();
    while (accept(Tok::Power)) l = binary(BinOp::Pow, std::move(l), unary());
    return l;
  }

  // unary -> ("-" | "+" | "++" | "--") unary | postfix
  //
  // The parser recurses through unary, primary and the functions above them
  // once per nesting level, so these keep small frames: the branches with
  // lists, texts and messages are functions of their own.
  NodePtr unary() {
    if (kind() != Tok::Minus && kind() != Tok::Plus && kind() != Tok::Inc && kind() != Tok::Dec)
      return postfix(primary());
    return prefixed();
  }
  [[gnu::noinline]] NodePtr prefixed() {
    DepthGuard g(*this);
    if (accept(Tok::Minus)) {
      NodePtr e = unary();
      const Node* a = e.get();
      return make<NegNode>({a}, std::move(e));
    }
    if (accept(Tok::Plus)) {
      NodePtr e = unary();
      const Node* a = e.get();
      return make<UnaryPlusNode>({a}, std::move(e));
    }
    if (kind() == Tok::Inc || kind() == Tok::Dec) {
      BinOp op = kind() == Tok::Inc ? BinOp::Add : BinOp::Sub;
      ++p_;
      NodePtr e = unary();
      if (!e->assignable()) fail("cannot assign to this");
      const Node* a = e.get();
      return make<UpdateNode>({a}, std::move(e), op, nullptr, false);
    }
    return postfix(primary());
  }

  // postfix -> primary { "[" expr { "," expr } "]" | ":" NAME [ "(" arguments ] | "++" | "--" }
  NodePtr postfix(NodePtr e) {
    for (;;) {
      if (accept(Tok::LBracket)) {
        do {
          NodePtr idx = expr();
          const Node* a = e.get();
          const Node* b = idx.get();
          e = make<IndexNode>({a, b}, std::move(e), std::move(idx));
        } while (accept(Tok::Comma));
        expect(Tok::RBracket, "']' expected");
      } else if (kind() == Tok::Colon && peekKind() == Tok::Ident) {
        ++p_;
        std::string name(cur().text);
        ++p_;
        const Node* a = e.get();
        if (accept(Tok::LParen)) {
          NodeList args = arguments();
          int d = std::max(a->depth, maxDepth(args));
          e = withDepth(std::make_unique<MethodNode>(std::move(e), std::move(name), std::move(args)), d);
        } else {
          e = make<MemberNode>({a}, std::move(e), std::move(name));
        }
      } else if ((kind() == Tok::Inc || kind() == Tok::Dec) && e->assignable()) {
        BinOp op = kind() == Tok::Inc ? BinOp::Add : BinOp::Sub;
        ++p_;
        const Node* a = e.get();
        e = make<UpdateNode>({a}, std::move(e), op, nullptr, true);
      } else {
        return e;
      }
    }
  }

  // After "(": arguments up to ")"; omitted ones are nullptr.
  // arguments -> [ argument ] { "," [ argument ] } ")"      argument -> "@" unary | expr
  NodeList arguments() {
    NodeList args;
    if (accept(Tok::RParen)) return args;
    for (;;) {
      if (kind() == Tok::Comma || kind() == Tok::RParen) {
        args.push_back(nullptr);
      } else if (accept(Tok::At)) {
        NodePtr target = unary();
        if (!target->assignable()) fail("'@' needs a variable");
        const Node* a = target.get();
        args.push_back(make<ByRefNode>({a}, std::move(target)));
      } else {
        args.push_back(expr());
      }
      if (accept(Tok::Comma)) continue;
      expect(Tok::RParen, "')' expected");
      return args;
    }
  }

  // number -> DIGITS [ "." DIGITS ]: an integer up to 18 digits, else a double
  [[gnu::noinline]] NodePtr number(std::string_view digits) {
    auto dot = digits.find('.');
    if (dot == std::string_view::npos) {
      if (digits.size() <= 18) {
        long long v = 0;
        for (char c : digits) v = v * 10 + (c - '0');
        return make<LiteralNode>({}, Value::integer(v, v > 9999999999LL ? 20 : kDefaultIntWidth));
      }
      return make<LiteralNode>({}, Value::number(finiteNumber(digits), 20, 0));
    }
    // Decimals beyond what a number can show are kept in the value but not shown.
    int dec = static_cast<int>(std::min<std::size_t>(digits.size() - dot - 1, kMaxLiteralDecimals));
    double d = finiteNumber(digits);
    int intWidth = std::max<int>(kDefaultIntWidth, static_cast<int>(dot));
    return make<LiteralNode>({}, Value::number(d, std::min(255, intWidth + 1 + dec), dec));
  }

  double finiteNumber(std::string_view digits) const {
    double d = std::strtod(std::string(digits).c_str(), nullptr);
    if (!std::isfinite(d)) fail("number too large");
    return d;
  }
  static constexpr std::size_t kMaxLiteralDecimals = 200;

  // nameref -> NAME: a block parameter, else a variable or field found at run time
  NodePtr nameRef(std::string_view name) {
    std::string up = upperOf(name);
    for (std::size_t s = scopes_.size(); s-- > 0;) {
      auto& params = scopes_[s].params;
      auto it = std::find(params.begin(), params.end(), up);
      if (it != params.end()) {
        int hops = static_cast<int>(scopes_.size() - 1 - s);
        return make<ParamNode>({}, hops, static_cast<int>(it - params.begin()));
      }
    }
    return make<NameNode>({}, std::string(name));
  }

  // primary -> NUMBER | STRING | ".T." | ".F." | "(" expr { "," expr } ")" | braces
  //          | "&(" expr { "," expr } ")" | MACRONAME [ "(" arguments ] | identifier | "::" NAME
  NodePtr primary() {
    const Token& t = cur();
    switch (t.kind) {
      case Tok::Number: {
        NodePtr n = number(t.text);  // before moving on: a too large number is reported here
        ++p_;
        return n;
      }
      case Tok::String: return textLiteral();
      case Tok::True:
      case Tok::False: return logicalLiteral();
      case Tok::LParen: return parenthesized();
      case Tok::LBrace: return braces();
      case Tok::MacroParen: return macroExpr();
      case Tok::MacroName: return macroName();
      case Tok::Ident: return identifier();
      default: return selfOrUnexpected();
    }
  }

  [[gnu::noinline]] NodePtr logicalLiteral() {
    const bool v = kind() == Tok::True;
    ++p_;
    return make<LiteralNode>({}, Value(v));
  }

  [[gnu::noinline]] NodePtr textLiteral() {
    const Token& t = cur();
    ++p_;
    return make<LiteralNode>({}, Value(t.text));
  }

  // After "(" or "&(": expr { "," expr } ")".
  NodePtr parenList() {
    NodePtr first = expr();
    if (kind() == Tok::Comma) return parenListRest(std::move(first));
    expect(Tok::RParen, "')' expected");
    return first;
  }
  [[gnu::noinline]] NodePtr parenListRest(NodePtr first) {
    NodeList items;
    items.push_back(std::move(first));
    while (accept(Tok::Comma)) items.push_back(expr());
    expect(Tok::RParen, "')' expected");
    return list(std::move(items));
  }

  [[gnu::noinline]] NodePtr parenthesized() {
    ++p_;
    NodePtr e = parenList();
    e->parenthesized = true;
    return e;
  }

  [[gnu::noinline]] NodePtr macroExpr() {
    ++p_;
    expect(Tok::LParen, "'(' expected after '&'");
    NodePtr e = parenList();
    const Node* a = e.get();
    return make<MacroExprNode>({a}, std::move(e));
  }

  [[gnu::noinline]] NodePtr macroName() {
    std::vector<MacroPart> parts = cur().parts;
    ++p_;
    if (accept(Tok::LParen)) {
      NodeList args = arguments();
      int d = maxDepth(args);
      return withDepth(std::make_unique<MacroCallNode>(std::move(parts), std::move(args)), d);
    }
    return make<MacroNameNode>({}, std::move(parts));
  }

  [[gnu::noinline]] NodePtr selfOrUnexpected() {
    const Token& t = cur();
    // "::name" is Self:name; the second colon is left for postfix().
    if (t.kind == Tok::Colon && peekKind() == Tok::Colon && peekKind(2) == Tok::Ident) {
      ++p_;
      for (auto& sc : scopes_) sc.usesSelf = true;
      return make<SelfNode>({});
    }
    if (t.kind == Tok::End) fail("unexpected end of the expression");
    fail("unexpected '" + std::string(t.text) + "'");
  }

  // identifier -> ("IIF" | "IF") "(" expr "," expr "," expr ")" | NAME "(" arguments
  //             | ("M" | "MEMVAR") "->" NAME | ALIAS "->" (NAME | "(" expr { "," expr } ")")
  //             | "NIL" | nameref
  NodePtr identifier() {
    std::string_view name = cur().text;
    ++p_;
    if (accept(Tok::LParen)) return call(name);
    if (accept(Tok::Arrow)) return aliased(name);
    return plainName(name);
  }

  // After NAME "(".
  [[gnu::noinline]] NodePtr call(std::string_view name) {
    if (isWord(name, "IIF") || isWord(name, "IF")) {
      NodeList args = arguments();
      if (args.size() != 3 || !args[0]) fail("IIF() needs three arguments");
      for (auto& a : args)
        if (!a) a = make<LiteralNode>({}, Value());
      const Node *c = args[0].get(), *x = args[1].get(), *y = args[2].get();
      return make<IifNode>({c, x, y}, std::move(args[0]), std::move(args[1]), std::move(args[2]));
    }
    NodeList args = arguments();
    int d = maxDepth(args);
    return withDepth(std::make_unique<CallNode>(std::string(name), std::move(args)), d);
  }

  // After NAME "->".
  [[gnu::noinline]] NodePtr aliased(std::string_view name) {
    if (isWord(name, "M") || isWord(name, "MEMVAR")) {
      if (kind() != Tok::Ident) fail("variable name expected after '->'");
      std::string var(cur().text);
      ++p_;
      return make<MemvarNode>({}, std::move(var));
    }
    bool fieldOnly = isWord(name, "FIELD") || isWord(name, "_FIELD");
    if (kind() == Tok::Ident) {
      std::string field(cur().text);
      ++p_;
      return make<FieldNode>({}, fieldOnly ? std::string() : std::string(name), std::move(field));
    }
    if (!fieldOnly && accept(Tok::LParen)) {
      NodePtr e = parenList();
      const Node* a = e.get();
      return make<AliasExprNode>({a}, std::string(name), std::move(e));
    }
    fail("field name expected after '->'");
  }

  [[gnu::noinline]] NodePtr plainName(std::string_view name) {
    if (isWord(name, "NIL")) return make<LiteralNode>({}, Value());
    return nameRef(name);
  }

  // braces -> "{" "|" block | "{" [ [ expr ] { "," [ expr ] } ] "}"
  [[gnu::noinline]] NodePtr braces() {
    std::size_t open = cur().pos;
    ++p_;
    if (accept(Tok::Pipe)) return block(open);
    NodeList items;
    if (accept(Tok::RBrace)) return make<ArrayNode>({}, std::move(items));
    for (;;) {
      if (kind() == Tok::Comma || kind() == Tok::RBrace) items.push_back(nullptr);
      else items.push_back(expr());
      if (accept(Tok::Comma)) continue;
      expect(Tok::RBrace, "'}' expected");
      break;
    }
    int d = maxDepth(items);
    return withDepth(std::make_unique<ArrayNode>(std::move(items)), d);
  }

  // block -> [ NAME { "," NAME } ] "|" [ element { "," element } ] "}"
  NodePtr block(std::size_t open) {
    Scope scope;
    if (!accept(Tok::Pipe)) {
      for (;;) {
        if (kind() != Tok::Ident) fail("parameter name expected");
        std::string up = upperOf(cur().text);
        if (std::find(scope.params.begin(), scope.params.end(), up) != scope.params.end())
          fail("parameter named twice");
        scope.params.push_back(std::move(up));
        ++p_;
        if (accept(Tok::Comma)) continue;
        expect(Tok::Pipe, "'|' expected");
        break;
      }
    }
    if (!scopes_.empty()) scopes_.back().hasNested = true;
    scopes_.push_back(std::move(scope));
    auto code = std::make_shared<BlockCode>();
    if (kind() != Tok::RBrace) {
      code->body.push_back(element(true));
      while (accept(Tok::Comma)) code->body.push_back(element(true));
    }
    if (kind() != Tok::RBrace) fail("'}' expected");
    std::size_t close = cur().pos;
    ++p_;
    Scope done = std::move(scopes_.back());
    scopes_.pop_back();
    code->nparams = static_cast<int>(done.params.size());
    code->heapEnv = done.hasNested;
    code->usesSelf = done.usesSelf;
    code->source = std::string(src_.substr(open, close - open + 1));
    int d = maxDepth(code->body);
    return withDepth(std::make_unique<BlockNode>(std::move(code)), d);
  }

  struct Scope {
    std::vector<std::string> params;  // upper case
    bool hasNested = false;
    bool usesSelf = false;
  };

  std::string_view src_;
  std::vector<Token> t_;
  std::size_t p_ = 0;
  int nesting_ = 0;
  std::vector<Scope> scopes_;
};

}  // namespace

NodePtr parse(std::string_view text, bool command, std::string& error, std::size_t& errPos) {
  std::vector<Token> toks;
  errPos = 0;
  if (!tokenize(text, toks, error, errPos)) return nullptr;
  try {
    Parser p(text, std::move(toks));
    return p.parseTop(command);
  } catch (const SyntaxError& e) {
    error = e.message;
    errPos = e.pos;
    return nullptr;
  }
}

}  // namespace qx::lang::detail
