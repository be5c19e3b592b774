/********************************
 * Receive script: receive.get() is the received text.
 * Notes: 
 * Only what receive.write shows appears in the view.
 *******************************/

(function main() {
        var str = receive.get();
        receive.write(str);
        //receive.write(str, "Red");
})();

