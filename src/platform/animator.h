#pragma once
// (Being written.)

namespace sawline {

class Runtime;

class AnimationSystem {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void update(float deltaTime);
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
