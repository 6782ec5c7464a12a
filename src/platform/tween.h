#pragma once
// (Being written.)

namespace sawline {

class Runtime;

class TweenSystem {
public:
    explicit TweenSystem(Runtime& runtime);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void update(float deltaTime, float unscaledDeltaTime);
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
