// Recursive-descent parser of the expression language.
//
// Precedence, loosest first: assignment (:= += -= *= /= %= ^=, right to
// left); .OR.; .AND.; .NOT. / !; comparison (= == != <> # < <= > >= $);
// + -; * / %; ** ^; unary - +, prefix ++ --; postfix [ ] : ++ --.
// Every "=" compares, except at the top level of a command text or of a
// code block's body, where <object>:<member> = <expr> assigns the member.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/lang/compile_nodes.h"
#include "platform/lang/textutil.h"

namespace qx::lang::detail {

namespace {

constexpr int kMaxParseNesting = 128;  // parser recursion
constexpr int kMaxTreeDepth = 256;     // height of the node tree (evaluation recursion)

struct SyntaxError {
  std::string message;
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
  [[noreturn]] void fail(const std::string& msg) const {
    throw SyntaxError{msg + " at position " + std::to_string(cur().pos + 1)};
  }
  void expect(Tok k, const char* msg) {
    if (!accept(k)) fail(msg);
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p) {
      if (++p.nesting_ > kMaxParseNesting) p.fail("expression nested too deeply");
    }
    ~DepthGuard() { --p.nesting_; }
    Parser& p;
  };

  template <typename N, typename... A>
  NodePtr make(std::initializer_list<const Node*> kids, A&&... a) {
    int d = 0;
    for (const Node* k : kids)
      if (k) d = std::max(d, k->depth);
    if (d + 1 > kMaxTreeDepth) fail("expression too complex");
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
    if (childDepth + 1 > kMaxTreeDepth) fail("expression too complex");
    n->depth = childDepth + 1;
    return n;
  }
  NodePtr list(NodeList items) {
    int d = maxDepth(items);
    return withDepth(std::make_unique<ListNode>(std::move(items)), d);
  }

  // A top-level element: the <object>:<member> = <expr> rule applies.
  NodePtr element(bool command) {
    NodePtr e = expr();
    if (command && e->kind() == NodeKind::Compare && !e->parenthesized) {
      auto* b = static_cast<BinaryNode*>(e.get());
      if (b->l->kind() == NodeKind::Member && !b->l->parenthesized) {
        const Node* l = b->l.get();
        const Node* r = b->r.get();
        NodePtr target = std::move(b->l);
        NodePtr value = std::move(b->r);
        return make<AssignNode>({l, r}, std::move(target), std::move(value));
      }
    }
    return e;
  }

  // ---- grammar -----------------------------------------------------------
  NodePtr expr() { return assignment(); }

  NodePtr assignment() {
    DepthGuard g(*this);
    NodePtr lhs = orExpr();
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

  NodePtr orExpr() {
    NodePtr l = andExpr();
    while (accept(Tok::Or)) {
      NodePtr r = andExpr();
      const Node* a = l.get();
      const Node* b = r.get();
      l = make<OrNode>({a, b}, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr andExpr() {
    NodePtr l = notExpr();
    while (accept(Tok::And)) {
      NodePtr r = notExpr();
      const Node* a = l.get();
      const Node* b = r.get();
      l = make<AndNode>({a, b}, std::move(l), std::move(r));
    }
    return l;
  }

  NodePtr notExpr() {
    if (accept(Tok::Not)) {
      DepthGuard g(*this);
      NodePtr e = notExpr();
      const Node* a = e.get();
      return make<NotNode>({a}, std::move(e));
    }
    return comparison();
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

  NodePtr comparison() {
    NodePtr l = additive();
    BinOp op;
    while (compareOp(kind(), op)) {
      ++p_;
      l = binary(op, std::move(l), additive());
    }
    return l;
  }

  NodePtr additive() {
    NodePtr l = multiplicative();
    for (;;) {
      if (accept(Tok::Plus)) l = binary(BinOp::Add, std::move(l), multiplicative());
      else if (accept(Tok::Minus)) l = binary(BinOp::Sub, std::move(l), multiplicative());
      else return l;
    }
  }

  NodePtr multiplicative() {
    NodePtr l = power();
    for (;;) {
      if (accept(Tok::Star)) l = binary(BinOp::Mul, std::move(l), power());
      else if (accept(Tok::Slash)) l = binary(BinOp::Div, std::move(l), power());
      else if (accept(Tok::Percent)) l = binary(BinOp::Mod, std::move(l), power());
      else return l;
    }
  }

  NodePtr power() {
    NodePtr l = unary();
    while (accept(Tok::Power)) l = binary(BinOp::Pow, std::move(l), unary());
    return l;
  }

  NodePtr unary() {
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

  NodePtr number(std::string_view digits) {
    auto dot = digits.find('.');
    if (dot == std::string_view::npos) {
      if (digits.size() <= 18) {
        long long v = 0;
        for (char c : digits) v = v * 10 + (c - '0');
        return make<LiteralNode>({}, Value::integer(v, v > 9999999999LL ? 20 : kDefaultIntWidth));
      }
      double d = std::strtod(std::string(digits).c_str(), nullptr);
      return make<LiteralNode>({}, Value::number(d, 20, 0));
    }
    int dec = static_cast<int>(digits.size() - dot - 1);
    double d = std::strtod(std::string(digits).c_str(), nullptr);
    int intWidth = std::max<int>(kDefaultIntWidth, static_cast<int>(dot));
    return make<LiteralNode>({}, Value::number(d, std::min(255, intWidth + 1 + dec), dec));
  }

  // A name that may be a block parameter.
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

  NodePtr primary() {
    const Token& t = cur();
    switch (t.kind) {
      case Tok::Number: {
        ++p_;
        return number(t.text);
      }
      case Tok::String: {
        ++p_;
        return make<LiteralNode>({}, Value(t.text));
      }
      case Tok::True: ++p_; return make<LiteralNode>({}, Value(true));
      case Tok::False: ++p_; return make<LiteralNode>({}, Value(false));
      case Tok::LParen: {
        ++p_;
        NodeList items;
        items.push_back(expr());
        while (accept(Tok::Comma)) items.push_back(expr());
        expect(Tok::RParen, "')' expected");
        NodePtr e = items.size() == 1 ? std::move(items.front()) : list(std::move(items));
        e->parenthesized = true;
        return e;
      }
      case Tok::LBrace: return braces();
      case Tok::MacroParen: {
        ++p_;
        expect(Tok::LParen, "'(' expected after '&'");
        NodeList items;
        items.push_back(expr());
        while (accept(Tok::Comma)) items.push_back(expr());
        expect(Tok::RParen, "')' expected");
        NodePtr e = items.size() == 1 ? std::move(items.front()) : list(std::move(items));
        const Node* a = e.get();
        return make<MacroExprNode>({a}, std::move(e));
      }
      case Tok::MacroName: {
        ++p_;
        std::vector<MacroPart> parts = t.parts;
        if (accept(Tok::LParen)) {
          NodeList args = arguments();
          int d = maxDepth(args);
          return withDepth(std::make_unique<MacroCallNode>(std::move(parts), std::move(args)), d);
        }
        return make<MacroNameNode>({}, std::move(parts));
      }
      case Tok::Ident: return identifier();
      case Tok::Colon:
        // "::name" is Self:name; the second colon is left for postfix().
        if (peekKind() == Tok::Colon && peekKind(2) == Tok::Ident) {
          ++p_;
          for (auto& sc : scopes_) sc.usesSelf = true;
          return make<SelfNode>({});
        }
        fail("unexpected ':'");
      default:
        if (t.kind == Tok::End) fail("unexpected end of the expression");
        fail("unexpected '" + std::string(t.text) + "'");
    }
  }

  NodePtr identifier() {
    std::string_view name = cur().text;
    ++p_;
    if (accept(Tok::LParen)) {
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
    if (accept(Tok::Arrow)) {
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
        NodeList items;
        items.push_back(expr());
        while (accept(Tok::Comma)) items.push_back(expr());
        expect(Tok::RParen, "')' expected");
        NodePtr e = items.size() == 1 ? std::move(items.front()) : list(std::move(items));
        const Node* a = e.get();
        return make<AliasExprNode>({a}, std::string(name), std::move(e));
      }
      fail("field name expected after '->'");
    }
    if (isWord(name, "NIL")) return make<LiteralNode>({}, Value());
    return nameRef(name);
  }

  // "{": an array literal or a code block.
  NodePtr braces() {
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

NodePtr parse(std::string_view text, bool command, std::string& error) {
  std::vector<Token> toks;
  std::size_t errPos = 0;
  if (!tokenize(text, toks, error, errPos)) {
    error += " at position " + std::to_string(errPos + 1);
    return nullptr;
  }
  try {
    Parser p(text, std::move(toks));
    return p.parseTop(command);
  } catch (const SyntaxError& e) {
    error = e.message;
    return nullptr;
  }
}

}  // namespace qx::lang::detail
