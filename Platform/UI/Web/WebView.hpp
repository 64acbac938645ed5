// WebView: one web page shown in a view of the interface model, in the vocabulary of the web pin
// code: loads, scripts in content worlds, message handlers, zoom, snapshots and media suspension.
// Its events go to one handler, stamped with the view's generation id. Completions run on the main
// actor, each exactly once: with the answer, or with an error when the page navigates away, its
// process ends or the view goes first. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Image.hpp"
#include "Platform/UI/Web/WebTypes.hpp"
#include "Platform/UI/Web/WebViewEvent.hpp"

namespace zelvora::ui {

class Menu;
class View;

// The JSON text of a script's result (null when it gave nothing), or why there is none.
using WebScriptCompletion = std::function<void(Result<std::string, WebError>)>;
using WebSnapshotCompletion = std::function<void(Result<Image, WebError>)>;

class WebView {
 public:
  virtual ~WebView() = default;

  // Unique among the views of one engine for the life of the process.
  virtual std::uint64_t generation() const = 0;
  // Receives every event of this view, from now on.
  virtual void setEventHandler(std::function<void(const WebViewEvent&)> handler) = 0;

  // Loads an http or https URL; any other scheme is refused and nothing loads. A load that has
  // not finished within the request's time-out is stopped and fails with kURLErrorTimedOut.
  virtual Result<void, WebError> load(const WebURLRequest& request) = 0;
  // Shows `html` as the document of `baseURL` (its origin is the base's), whatever its length.
  virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
  virtual void stopLoading() = 0;
  // From a load's start until its finish or failure.
  virtual bool isLoading() const = 0;
  // The URL of the current document; empty before the first commit.
  virtual std::string url() const = 0;

  // Runs `script` in the main frame in `world`; the completion (optional) gets its result.
  virtual void evaluate(const std::string& script, const WebContentWorld& world, WebScriptCompletion completion) = 0;
  // Runs `body` as the body of an async function whose parameters are the keys of `argumentsJSON`
  // (a JSON object), in the main frame in `world`; the completion gets what it resolves to.
  virtual void callAsync(const std::string& body, const std::string& argumentsJSON, const WebContentWorld& world,
                         WebScriptCompletion completion) = 0;

  virtual void addUserScript(const WebUserScript& script) = 0;
  virtual void removeAllUserScripts() = 0;
  virtual void removeHandler(const std::string& name, const WebContentWorld& world) = 0;

  virtual double pageZoom() const = 0;
  virtual void setPageZoom(double zoom) = 0;
  // A picture of `rect` (in the view's points, top-left origin) scaled to `widthPoints` wide; with
  // `afterUpdates` it waits until the page has painted its pending changes.
  virtual void snapshot(const Rect& rect, double widthPoints, bool afterUpdates, WebSnapshotCompletion completion) = 0;
  // Mutes the page and pauses its media; resuming plays again only what suspension paused.
  virtual void setMediaSuspended(bool suspended) = 0;
  // The menu a right click on the page opens ends with `provider`'s menu as a submenu titled
  // `title` (after a separator when the page's own items come first); an empty provider, or one
  // that gives none, adds nothing. A chosen item's action runs once the menu has closed.
  virtual void setCardMenu(std::string title, std::function<std::shared_ptr<Menu>()> provider) = 0;

  // The model view the page shows in: add it to a window like any view. Its frame is the web
  // view's frame; its alpha its alpha (at 0 the page is hidden but keeps running).
  virtual std::shared_ptr<View> view() const = 0;
  Rect frame() const;
  void setFrame(const Rect& frame);
  double alpha() const;
  void setAlpha(double alpha);
};

}  // namespace zelvora::ui
