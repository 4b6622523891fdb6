// Engine core costs per frame: the action manager, the scene-graph visit, the
// scheduler. Each benchmark iteration is one frame's worth of that work.
#include <benchmark/benchmark.h>

#include "actions/action.h"
#include "director/director.h"
#include "platform/headless_runtime.h"
#include "render/renderer.h"
#include "scene/layer.h"
#include "scene/sprite.h"

using namespace sprout;

namespace {

// 10,000 running actions: 2,500 nodes with a move, a scale, a spin and a fade each.
void BM_ActionManagerUpdate(benchmark::State& state) {
    HeadlessRuntime rt;
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    rt.step();
    const int nodes = static_cast<int>(state.range(0)) / 4;
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(
            Sequence::create(MoveTo::create(1.f, Vec2(100, 100)), MoveTo::create(1.f, Vec2(0, 0)))));
        n->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 2.f), ScaleTo::create(0.5f, 1.f))));
        n->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
        n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1.f, 0), FadeTo::create(1.f, 255))));
    }
    rt.step();
    ActionManager& am = Director::instance().getActionManager();
    for (auto _ : state) am.update(1.f / 60.f);
    state.counters["actions"] = static_cast<double>(am.count());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(am.count()));
}
BENCHMARK(BM_ActionManagerUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 5,000-node tree (a layer of 50 groups of 99 sprites, rotated and scaled),
// visited and drawn through the counting renderer.
void BM_VisitTree(benchmark::State& state) {
    HeadlessRuntime rt;
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    rt.step();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int count = 2;
    for (int g = 0; g < 50; ++g) {
        Node* group = Node::create();
        group->setPosition(Vec2(g * 20.f, 300.f));
        group->setRotation(g * 7.f);
        group->setScale(1.1f, 0.9f);
        layer->addChild(group, g % 5);
        ++count;
        for (int i = 0; i < 99; ++i) {
            Sprite* s = Sprite::create();
            s->setContentSize(Size(32, 32));
            s->setPosition(Vec2(i * 3.f, i * 2.f));
            s->setRotation(i * 3.f);
            group->addChild(s, i % 3);
            ++count;
        }
    }
    NullRenderer renderer;
    for (auto _ : state) {
        // Transforms change every frame, as when everything animates.
        layer->setRotation(layer->getRotation() + 0.1f);
        for (Node* g : layer->getChildren()) g->setPosition(g->getPosition() + Vec2(0.01f, 0.f));
        renderer.beginFrame();
        scene->visit(renderer, DrawState{});
        renderer.endFrame();
    }
    state.counters["nodes"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VisitTree)->Unit(benchmark::kMicrosecond);

struct Timed : Node {
    void tick(float) { ++ticks; }
    long ticks = 0;
};

// 1,000 timers on 1,000 nodes at intervals from every frame to one second.
void BM_Scheduler(benchmark::State& state) {
    HeadlessRuntime rt;
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    rt.step();
    const float intervals[] = {0.f, 0.2f, 0.5f, 1.f};
    for (int i = 0; i < state.range(0); ++i) {
        auto* t = new Timed;
        t->autorelease();
        scene->addChild(t);
        t->schedule(&Timed::tick, intervals[i % 4]);
    }
    rt.step();
    Scheduler& s = Director::instance().getScheduler();
    for (auto _ : state) s.update(1.f / 60.f);
    state.counters["timers"] = static_cast<double>(s.count());
}
BENCHMARK(BM_Scheduler)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
