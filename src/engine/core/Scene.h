/*
 * Owns the root objects of one scene, so erasing an entry from the list frees that object.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

class GameObject;

// A loaded scene: the roots of its object trees.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex(buildIndex), name(std::move(name)) {}
    ~Scene();
    const int buildIndex;
    const std::string name;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Code that moves a root out must erase its slot too, because FindRoot dereferences every
    // entry.
    std::vector<std::unique_ptr<GameObject>>& mutableRoots() { return roots_; }
    GameObject* FindRoot(const std::string& name) const;
    void DestroyAll();

private:
    std::vector<std::unique_ptr<GameObject>> roots_;
};
