#pragma once
// (Being written.)

namespace sawline {

class Runtime;

class CameraSystem {
public:
    explicit CameraSystem(Runtime& runtime);
    ~CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    void update();
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
