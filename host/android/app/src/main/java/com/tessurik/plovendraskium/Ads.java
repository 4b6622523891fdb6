package com.tessurik.plovendraskium;

import android.app.Activity;
import android.util.Log;

/**
 * Advertising and cross-promotion behind a small adapter, so the game runs
 * (and is tested) without any ad network. A real adapter calls back through
 * NativeBridge: ScaleMyView when its banner needs room (after writing
 * "Ad_Gravity_Bottom" to SharedSettings), isAdColonyAdAvailable and
 * AdColonyVideoShown for its videos, from whatever thread it likes.
 */
public final class Ads {
    /** What the game needs of an ad network. */
    public interface Adapter {
        void showInterstitial(Activity activity);

        void showMoreGamesButton(Activity activity, boolean shown);

        void homeScreenShowing(Activity activity, boolean showing);
    }

    /** No network: every request is only logged. */
    static final class None implements Adapter {
        @Override
        public void showInterstitial(Activity activity) {
            Log.i("dentist", "ads: no interstitial (no ad network)");
        }

        @Override
        public void showMoreGamesButton(Activity activity, boolean shown) {
            Log.i("dentist", "ads: more-games button " + (shown ? "shown" : "hidden"));
        }

        @Override
        public void homeScreenShowing(Activity activity, boolean showing) {
            Log.i("dentist", "ads: home screen " + (showing ? "showing" : "left"));
        }
    }

    private static volatile Adapter adapter = new None();

    private Ads() {}

    public static void use(Adapter a) {
        adapter = a;
    }

    static Adapter adapter() {
        return adapter;
    }
}
