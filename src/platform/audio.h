#pragma once
// (Being written.)

namespace sawline {

class Runtime;

class AudioSystem {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void update(float unscaledDeltaTime);
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
