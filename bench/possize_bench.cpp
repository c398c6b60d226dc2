// The position language: 100,000 POSSIZE values per round, as a form's
// elements are laid out.
//
// The values are drawn from the shapes the system's masks use (cells,
// pixels, percent, anchors, flows, guide lines, previous-element tokens,
// margins).  Each flags text is analysed once and then served from the
// per-thread table (the cached parse), so a round is pure arithmetic.
//
//   Core        possize::evaluate on plain data: the lower bound.
//   Values      Projekt_PosSize on the runtime's values: a parent object
//               asked for currentSize() and its cursors, a previous element
//               asked for currentPos()/currentSize(), the value changed in
//               place (its numbers are put back before each call).
//   ObjectProtocolOnly  the object calls of Values without any evaluation.
//   Expression  the POSSIZE text evaluated (compiled once, from the
//               evaluator's cache) and handed to Projekt_PosSize: the whole
//               path of an element builder.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "basics/masken/builders/possize.h"
#include "basics/masken/builders/possize_fn.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
using namespace qx::possize;

constexpr int kValues = 100000;

struct Shape {
  Rect r;
  const char* flags;
  bool margins;
};

const Shape kShapes[] = {
    {{1, 1, 10, 1}, "", false},          {{0, 0, 1, 1}, "<-/D", false},
    {{0, 0, 0, 0}, "|xFUSS |>yRECHTS", false}, {{0, 0, 0, 0}, "|u", true},
    {{1, 1, 90, 90}, "/V/H/P", false},   {{0, 1, 20, 1}, "+", false},
    {{0, 0, 12, 1}, "<<", false},        {{-1, 0, 10, 1}, "/R", false},
    {{0, 1, 30, 2}, "/O", false},        {{1, 0, 20, 1}, "|o", false},
    {{0, 0.5, 8, 1}, "+x++", false},     {{2, 0, 0, 1}, "|yLINKS", false},
    {{0, 0, 5, 1}, "__=", false},        {{0, 0, 10, 1.1}, "~ SCROLL", false},
    {{0, 0, 15, 1}, "+0.5", false},      {{3, 2, 40, 3}, "/D", true},
};
constexpr int kShapeCount = static_cast<int>(std::size(kShapes));

class BenchLines final : public GuideLines {
 public:
  GuideLine find(std::string_view kind, std::string_view name) const override {
    if (kind == "|x" && name == "FUSS") return {40, 0, 1};
    if (kind == "|y" && name == "RECHTS") return {392, 0, 0};
    if (kind == "|y" && name == "LINKS") return {8, 0, 0};
    return {};
  }
};

void BM_PosSizeCore(benchmark::State& state) {
  const BenchLines lines;
  const Margins m{1, 1, 2, 1};
  std::vector<Value4> values;
  values.reserve(kValues);
  for (int i = 0; i < kValues; ++i) {
    const Shape& s = kShapes[i % kShapeCount];
    values.push_back({s.r, s.flags, s.margins ? std::optional<Margins>(m) : std::nullopt});
  }
  const std::optional<Rect> prev = Rect{40, 200, 80, 16};
  double sum = 0;
  for (auto _ : state) {
    Flow flow;
    Parent parent{{640, 480}, &flow, &lines};
    for (const Value4& v : values) {
      Rect r = evaluate(v, Flags::of(v.flags), parent, {8, 16}, prev);
      sum += r.x + r.h;
      if (flow.top < 100) flow = {};
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PosSizeCore)->Unit(benchmark::kMillisecond);

struct Teil : qx::lang::Object {
  Value pos;
  Value size;
};

Value teil(double x, double y, double w, double h) {
  static const bool declared = [] {
    qx::lang::ClassBuilder<Teil>("PosSizeBenchTeil")
        .method("currentPos", [](Teil& t, qx::lang::Args&) { return t.pos; })
        .method("currentSize", [](Teil& t, qx::lang::Args&) { return t.size; })
        .var("nPosObjektOben", Value(0))
        .var("nPosObjektUnten", Value(0))
        .var("aSonstiges")
        .build();
    return true;
  }();
  (void)declared;
  auto o = qx::lang::findClass("PosSizeBenchTeil")->instantiate();
  auto& t = static_cast<Teil&>(*o);
  t.pos = Value::array({Value(x), Value(y)});
  t.size = Value::array({Value(w), Value(h)});
  Value v(o);
  auto e = [](const char* n, int p) { return Value::array({Value(n), Value(p)}); };
  qx::lang::objectSet(v, "aSonstiges",
                      Value::array({e("|yLINKS", 8), e("|yRECHTS", 392), e("|xOBEN", 480), e("|xUNTEN", 0),
                                    e("|yLINIE", 0), e("|xLINIE", 1), e("|xFUSS", 40)}));
  return v;
}

Value pair(double a, double b) { return Value::array({Value(a), Value(b)}); }

void BM_PosSizeValues(benchmark::State& state) {
  const Value parent = teil(0, 0, 640, 480);
  const Value prev = teil(40, 200, 80, 16);
  const Value cell = pair(8, 16);
  std::vector<Value> values;
  values.reserve(kValues);
  for (int i = 0; i < kValues; ++i) {
    const Shape& s = kShapes[i % kShapeCount];
    Value v = Value::array({pair(s.r.x, s.r.y), pair(s.r.w, s.r.h), Value(s.flags)});
    if (s.margins) v.arr().items.push_back(Value::array({Value(1), Value(1), Value(2), Value(1)}));
    values.push_back(v);
  }
  for (auto _ : state) {
    qx::lang::objectSet(parent, "nPosObjektOben", Value(0));
    qx::lang::objectSet(parent, "nPosObjektUnten", Value(0));
    for (int i = 0; i < kValues; ++i) {
      const Shape& s = kShapes[i % kShapeCount];
      auto& items = values[i].arr().items;
      auto& p = items[0].arr().items;
      auto& z = items[1].arr().items;
      p[0] = Value(s.r.x);
      p[1] = Value(s.r.y);
      z[0] = Value(s.r.w);
      z[1] = Value(s.r.h);
      benchmark::DoNotOptimize(qx::Projekt_PosSize(parent, values[i], cell, prev, Value()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PosSizeValues)->Unit(benchmark::kMillisecond);

// What the runtime's object protocol alone costs per position: the parent's
// clientsize test and currentSize(), the previous element's currentPos() and
// currentSize() (the calls Projekt_PosSize makes for every value).
void BM_ObjectProtocolOnly(benchmark::State& state) {
  const Value parent = teil(0, 0, 640, 480);
  const Value prev = teil(40, 200, 80, 16);
  qx::lang::ArgList none{};
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) {
      benchmark::DoNotOptimize(qx::lang::isMemberVar(parent, "clientsize"));
      benchmark::DoNotOptimize(qx::lang::objectCall(parent, "currentSize", none));
      benchmark::DoNotOptimize(qx::lang::objectCall(prev, "currentPos", none));
      benchmark::DoNotOptimize(qx::lang::objectCall(prev, "currentSize", none));
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ObjectProtocolOnly)->Unit(benchmark::kMillisecond);

void BM_PosSizeExpression(benchmark::State& state) {
  const Value parent = teil(0, 0, 640, 480);
  const Value prev = teil(40, 200, 80, 16);
  const Value cell = pair(8, 16);
  std::vector<std::string> texts;
  for (const Shape& s : kShapes) {
    auto n = [](double d) {
      std::string t = std::to_string(d);
      t.erase(t.find_last_not_of('0') + 1);
      if (t.back() == '.') t.pop_back();
      return t;
    };
    std::string t = "{{" + n(s.r.x) + "," + n(s.r.y) + "},{" + n(s.r.w) + "," + n(s.r.h) + "},\"" + s.flags + "\"";
    if (s.margins) t += ",{1,1,2,1}";
    texts.push_back(t + "}");
  }
  for (auto _ : state) {
    qx::lang::objectSet(parent, "nPosObjektOben", Value(0));
    for (int i = 0; i < kValues; ++i) {
      Value v = qx::lang::eval(texts[i % kShapeCount]);
      benchmark::DoNotOptimize(qx::Projekt_PosSize(parent, v, cell, prev, Value()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PosSizeExpression)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
