#pragma once
// (Being written.)

namespace sawline {

class Runtime;

class HapticsService {
public:
    explicit HapticsService(Runtime& runtime);
    ~HapticsService();
    HapticsService(const HapticsService&) = delete;
    HapticsService& operator=(const HapticsService&) = delete;

    void update(float unscaledDeltaTime);
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
