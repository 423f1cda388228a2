#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Handles.h"

namespace Cubrel {

/// What a mesh needs of a property to keep it in step with its elements.
class PropertyStorage {
public:
    virtual ~PropertyStorage() = default;
    virtual void resize(std::size_t count) = 0;
    virtual void reserve(std::size_t count) = 0;
    /// Closes the gaps of the deleted elements, each of which owns `stride` consecutive values.
    virtual void erase(const std::vector<bool>& deleted, int stride) = 0;
};

/// One value per element of one kind. It is a handle: copies name the same values.
template <class T, class HandleT>
class PropertyT {
public:
    decltype(auto) operator[](HandleT element) { return storage->values[element.idx()]; }
    decltype(auto) operator[](HandleT element) const {
        return std::as_const(storage->values)[element.idx()];
    }

    std::size_t size() const { return storage->values.size(); }
    const std::string& name() const { return storage->name; }

    /// Gives every element the default value again.
    void reset() { storage->values.assign(size(), storage->defaultValue); }

private:
    friend class PropertyOwner;

    struct Storage final : PropertyStorage {
        Storage(std::string label, T value)
            : name(std::move(label)), defaultValue(std::move(value)) {}

        void resize(std::size_t count) override { values.resize(count, defaultValue); }
        void reserve(std::size_t count) override { values.reserve(count); }

        void erase(const std::vector<bool>& deleted, int stride) override {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (deleted[i / stride]) continue;
                if (kept != i) values[kept] = std::move(values[i]);
                ++kept;
            }
            resize(kept);
        }

        std::vector<T> values;
        std::string name;
        T defaultValue;
    };

    PropertyT(std::string label, T defaultValue)
        : storage(std::make_shared<Storage>(std::move(label), std::move(defaultValue))) {}

    std::shared_ptr<Storage> storage;
};

template <class T>
using VertexPropertyT = PropertyT<T, VertexHandle>;
template <class T>
using EdgePropertyT = PropertyT<T, EdgeHandle>;
template <class T>
using HalfEdgePropertyT = PropertyT<T, HalfEdgeHandle>;
template <class T>
using FacePropertyT = PropertyT<T, FaceHandle>;
template <class T>
using HalfFacePropertyT = PropertyT<T, HalfFaceHandle>;
template <class T>
using CellPropertyT = PropertyT<T, CellHandle>;

/// The part of a mesh that hands out properties and resizes them. A mesh can be moved but not
/// copied, since a property follows one mesh only.
class PropertyOwner {
public:
    PropertyOwner() = default;
    PropertyOwner(PropertyOwner&&) = default;
    PropertyOwner& operator=(PropertyOwner&&) = default;

    // New properties. Present and future elements start with the default value.

    template <class T>
    VertexPropertyT<T> request_vertex_property(const std::string& name = "", const T& value = T()) {
        return request<VertexHandle>(name, value);
    }
    template <class T>
    EdgePropertyT<T> request_edge_property(const std::string& name = "", const T& value = T()) {
        return request<EdgeHandle>(name, value);
    }
    template <class T>
    HalfEdgePropertyT<T> request_halfedge_property(const std::string& name = "",
                                                   const T& value = T()) {
        return request<HalfEdgeHandle>(name, value);
    }
    template <class T>
    FacePropertyT<T> request_face_property(const std::string& name = "", const T& value = T()) {
        return request<FaceHandle>(name, value);
    }
    template <class T>
    HalfFacePropertyT<T> request_halfface_property(const std::string& name = "",
                                                   const T& value = T()) {
        return request<HalfFaceHandle>(name, value);
    }
    template <class T>
    CellPropertyT<T> request_cell_property(const std::string& name = "", const T& value = T()) {
        return request<CellHandle>(name, value);
    }

protected:
    void resizeProperties(ElementKind kind, std::size_t count) {
        groupOf(kind).count = count;
        for (const auto& property : groupOf(kind).properties) property->resize(count);
    }

    void reserveProperties(ElementKind kind, std::size_t count) {
        for (const auto& property : groupOf(kind).properties) property->reserve(count);
    }

    void eraseFromProperties(ElementKind kind, const std::vector<bool>& deleted, int stride) {
        for (const auto& property : groupOf(kind).properties) property->erase(deleted, stride);
    }

    /// Takes over the properties of another mesh and sizes them for this one.
    void adoptProperties(PropertyOwner& other) {
        for (std::size_t kind = 0; kind < groups.size(); ++kind) {
            groups[kind].properties = std::move(other.groups[kind].properties);
            resizeProperties(static_cast<ElementKind>(kind), groups[kind].count);
        }
    }

private:
    struct Group {
        std::vector<std::shared_ptr<PropertyStorage>> properties;
        std::size_t count = 0;
    };

    template <class HandleT, class T>
    PropertyT<T, HandleT> request(const std::string& name, const T& defaultValue) {
        PropertyT<T, HandleT> property(name, defaultValue);
        Group& group = groupOf(HandleT::kind);
        std::erase_if(group.properties, [](const auto& other) { return other.use_count() == 1; });
        property.storage->resize(group.count);
        group.properties.push_back(property.storage);
        return property;
    }

    Group& groupOf(ElementKind kind) { return groups[static_cast<int>(kind)]; }

    std::array<Group, 6> groups;
};

}  // namespace Cubrel
