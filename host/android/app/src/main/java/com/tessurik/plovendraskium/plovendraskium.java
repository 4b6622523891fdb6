package com.tessurik.plovendraskium;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Bundle;

/**
 * The host's main activity. It owns the drawing surface (a GLSurfaceView whose
 * renderer calls the library's natives on the GL thread), forwards the back key
 * and the lifecycle, and answers the library's calls on its main class: the
 * more-games button, the home-screen popup and the back key of the splash and
 * home screens (static methods that hand back the instance).
 */
public class plovendraskium extends Activity {
    private static volatile plovendraskium instance;
    private GameSurfaceView surface;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        instance = this;
        SharedSettings.open(this);
        GameActivity.attach(this);
        surface = new GameSurfaceView(this);
        setContentView(surface);
    }

    @Override
    protected void onPause() {
        surface.queueEvent(GameRenderer::nativeOnPause);
        surface.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        surface.onResume();
        surface.queueEvent(GameRenderer::nativeOnResume);
    }

    @Override
    protected void onDestroy() {
        GameActivity.detach(this);
        if (instance == this) instance = null;
        super.onDestroy();
    }

    /** The game decides what the back key does: it goes to the GL thread. */
    @Override
    public void onBackPressed() {
        surface.queueEvent(GameRenderer::nativeKeyBack);
    }

    /** Work for the GL thread (the library's natives run there). */
    void queueOnGlThread(Runnable r) {
        surface.queueEvent(r);
    }

    // ---- called by the library (on the GL thread) ----

    public static plovendraskium showMore() {
        Ads.adapter().showMoreGamesButton(instance, true);
        return instance;
    }

    public static plovendraskium hideMore() {
        Ads.adapter().showMoreGamesButton(instance, false);
        return instance;
    }

    public static plovendraskium mainScreenTrue() {
        Ads.adapter().homeScreenShowing(instance, true);
        return instance;
    }

    public static plovendraskium mainScreenFalse() {
        Ads.adapter().homeScreenShowing(instance, false);
        return instance;
    }

    /** The back key on the splash and home screens: offer to leave the game. */
    public static plovendraskium getInstance() {
        final plovendraskium a = instance;
        if (a != null) {
            a.runOnUiThread(() -> new AlertDialog.Builder(a)
                    .setTitle(R.string.leave_title)
                    .setPositiveButton(R.string.leave_yes, (d, w) -> a.finish())
                    .setNegativeButton(R.string.leave_no, null)
                    .show());
        }
        return a;
    }
}
